// The command line, read before anything else: the options that are answered
// without a game, and the item file a player may name. None of it touches
// the terminal.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "console/colour_choice.h"

namespace game {

// How the program ends.
inline constexpr int exit_success =
    0;  // a quit, a "no" to another game, a break, --help, --version
inline constexpr int exit_failure = 1;  // the item file or the terminal could not be used
inline constexpr int exit_usage = 2;    // an option or argument the game does not take

enum class CommandAction {
    play,          // start the game
    show_help,     // print the usage
    show_version,  // print the name and version
    refuse,        // complain about an argument
};

enum class CommandFault {
    none,
    unknown_option,       // starts with "-" but is no option of ours
    missing_file,         // --items without a file name, or with an empty one
    unexpected_argument,  // the game takes no arguments besides options
    missing_colours,      // --colours without pc or terminal
    unknown_colours,      // --colours with something else
};

struct CommandLine {
    CommandAction action = CommandAction::play;
    const char* item_file = nullptr;  // from --items FILE; nullptr when none was given
    console::ColourChoice colours = console::ColourChoice::automatic;  // from --colours
    CommandFault fault = CommandFault::none;
    const char* culprit = nullptr;  // with refuse: the argument at fault
    bool fit_window = false;        // the edition's window_fit_option was given
};

// Reads arguments (argv without the program's name) from left to right:
// -h or --help (or a further spelling of help the platform has, see
// game/usage.h), and -V or --version, end the reading there, whatever
// follows; --items FILE or --items=FILE names the item file (the last one
// given counts); --colours pc|terminal or --colours=pc|terminal chooses the
// colours (the last one counts); the edition's window_fit_option (usage.h),
// where it has one, asks for the window to fit; "--" ends the options. The
// first argument that is none of
// these (an unknown option, or anything after "--" or not starting with "-",
// a lone "-" included) makes the action refuse, with its fault and culprit.
// No arguments: play, with no item file.
CommandLine read_command_line(std::span<const char* const> arguments);

// Answers every action but play, and returns the exit status: the usage or
// "quillbarrowdance 1.1.200" on standard output and exit_success (or
// exit_failure when standard output cannot take it); for refuse one line on
// standard error that names the culprit (control characters shown as "?")
// and points at --help, and exit_usage.
int answer_command_line(const CommandLine& command);

// Writes text, the player's own (an argument, a file name), to stream with
// each control character shown as "?": C0, DEL, and C1 as the locale
// (LC_ALL, LC_CTYPE, LANG) spells it, so that none reaches the terminal. In
// a UTF-8 locale each byte that is no part of a valid character shows as
// "?" too. Where the edition's text is one byte a character (on the PC),
// C0, DEL and the C1 bytes, whatever the locale variables say.
void write_player_text(std::FILE* stream, std::string_view text);

}  // namespace game
