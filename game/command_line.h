// The command line, read before anything else: the options that are answered
// without a game, and the item file a player may name. None of it touches
// the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

#include "console/facts/colour_choice.h"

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
// given counts); where the edition paints in either colours (the terminal),
// --colours pc|terminal or --colours=pc|terminal chooses them (the last one
// counts), elsewhere it is an unknown option; the edition's
// window_fit_option (usage.h), where it has one, asks for the window to fit;
// "--" ends the options. The first argument that is none of these (an
// unknown option, or anything after "--" or not starting with "-", a lone
// "-" included) makes the action refuse, with its fault and culprit. No
// arguments: play, with no item file.
CommandLine read_command_line(std::span<const char* const> arguments);

// Answers every action but play, and returns the exit status: the usage or
// "quillbarrowdance 1.1.200" on standard output and exit_success, or, when
// standard output cannot take it, the reason on standard error
// ("quillbarrowdance: standard output: No space left on device") and
// exit_failure; for refuse one line on standard error that names the
// culprit (as write_player_text shows it, cut to fit the edition's line)
// and points at --help, and exit_usage.
int answer_command_line(const CommandLine& command);

// No limit on the length of the player's text in a line.
inline constexpr std::size_t any_length = static_cast<std::size_t>(-1);

// The room an error line leaves for the player's text when its own parts
// take taken characters: what is left of the edition's line width where it
// has one (DOS: 79 columns, so that no line wraps), else any_length.
std::size_t room_for_player_text(std::size_t taken);

// Writes text, the player's own (an argument, a file name), to stream with
// each control character shown as "?": C0, DEL, and C1 as the locale
// (LC_ALL, LC_CTYPE, LANG) spells it, so that none reaches the terminal. In
// a UTF-8 locale each byte that is no part of a valid character shows as
// "?" too, and so does each bidirectional control (U+202A..U+202E,
// U+2066..U+2069), which would turn the rest of the line around. Where the
// edition's text is one byte a character (on the PC), C0, DEL and the C1
// bytes, whatever the locale variables say.
void write_player_text(std::FILE* stream, std::string_view text);

// Writes text as write_player_text does, as a part of an error line: cut to
// room bytes, its last three "...", where it is longer; and a name (name
// true), the subject of the line, in quotes (') where it begins or ends
// with a blank, so that the blanks show, the quotes counted in room.
void write_player_part(std::FILE* stream, std::string_view text, std::size_t room, bool name);

}  // namespace game
