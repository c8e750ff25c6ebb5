#include "game/command_line.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "game/usage.h"
#include "game/version.h"

namespace game {

namespace {

constexpr std::string_view program_name = "quillbarrowdance";
// A char array rather than a string_view, because refused() stores it as the culprit, a plain C
// string.
constexpr char items_option[] = "--items";
constexpr std::string_view items_prefix = "--items=";
constexpr char colours_option[] = "--colours";
constexpr std::string_view colours_prefix = "--colours=";

constexpr std::string_view help_pointer = "; try --help\n";

// Whether this edition takes --colours: only one that can paint with either
// set of colours does, and its help says so (game/CMakeLists.txt sees to
// that). Elsewhere the option is unknown, like any other.
constexpr bool colours_taken = QBD_COLOURS_OPTION;

// The widest line an error may take, where the edition's screen wraps what
// is longer (DOS's 80 columns less the last); 0 where lines may run on.
constexpr std::size_t line_columns = QBD_LINE_COLUMNS;
constexpr std::string_view cut_mark = "...";

// "/?" is help where the platform says so, though it is no "-" option.
bool is_help(std::string_view argument) {
    if (argument == "-h" || argument == "--help") return true;
    for (const std::string_view spelling : more_help_spellings())
        if (argument == spelling) return true;
    return false;
}

CommandLine refused(CommandFault fault, const char* culprit) {
    return {CommandAction::refuse, nullptr, console::ColourChoice::automatic, fault, culprit};
}

// Takes the value of --colours into command; false when it names neither.
bool take_colours(CommandLine& command, const char* value) {
    // The automatic choice doubles as the answer for an unrecognised name, so on false the colours
    // are back at automatic and the caller must refuse.
    command.colours = console::colour_choice_named(value);
    return command.colours != console::ColourChoice::automatic;
}

bool write_all(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

constexpr std::string_view complaint_before(CommandFault fault) {
    switch (fault) {
        case CommandFault::unknown_option:
            return ": unknown option '";
        case CommandFault::missing_file:
        case CommandFault::missing_colours:
            return ": option '";
        case CommandFault::unknown_colours:
            return ": unknown colours '";
        default:
            return ": unexpected argument '";
    }
}

constexpr std::string_view complaint_after(CommandFault fault) {
    switch (fault) {
        case CommandFault::missing_file:
            return "' needs a file name";
        case CommandFault::missing_colours:
            return "' needs pc or terminal";
        case CommandFault::unknown_colours:
            return "' (pc or terminal)";
        default:
            return "'";
    }
}

// The culprit's room in the longest complaint that echoes what the player
// typed; the shorter ones keep to it too. (--items is the culprit of the
// longer "needs a file name".)
constexpr std::size_t culprit_room = [] {
    constexpr CommandFault longest = CommandFault::unexpected_argument;
    const std::size_t taken = program_name.size() + complaint_before(longest).size() +
                              complaint_after(longest).size() + help_pointer.size() - 1;
    return line_columns == 0 ? any_length : line_columns - taken;
}();

int complain(const CommandLine& command) {
    write_all(stderr, program_name);
    write_all(stderr, complaint_before(command.fault));
    write_player_part(stderr, command.culprit != nullptr ? command.culprit : "", culprit_room,
                      false);
    write_all(stderr, complaint_after(command.fault));
    write_all(stderr, help_pointer);
    std::fflush(stderr);
    return exit_usage;
}

// An answer that cannot be written says why where the player still sees it,
// in the system's words for the failed write.
int print(std::initializer_list<std::string_view> parts) {
    bool written = true;
    for (const std::string_view part : parts) written = written && write_all(stdout, part);
    if (written && std::fflush(stdout) == 0) return exit_success;
    // Piece by piece: printf's formatting would cost the smaller editions kilobytes.
    const char* why = std::strerror(errno);
    write_all(stderr, "quillbarrowdance: standard output: ");
    write_all(stderr, why);
    write_all(stderr, "\n");
    return exit_failure;
}

}  // namespace

std::size_t room_for_player_text(std::size_t taken) {
    if (line_columns == 0) return any_length;
    return taken < line_columns ? line_columns - taken : 0;
}

void write_player_part(std::FILE* stream, std::string_view text, std::size_t room, bool name) {
    const bool quoted = name && !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (quoted) {
        std::fputc('\'', stream);
        room = room > 2 ? room - 2 : 0;
    }
    const bool cut = text.size() > room;
    if (cut) text = {text.data(), room > cut_mark.size() ? room - cut_mark.size() : 0};
    write_player_text(stream, text);
    if (cut) write_all(stream, cut_mark);
    if (quoted) std::fputc('\'', stream);
}

CommandLine read_command_line(std::span<const char* const> arguments) {
    CommandLine command;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument(arguments[i]);
        if (options && is_help(argument))
            return {CommandAction::show_help, command.item_file, command.colours,
                    CommandFault::none, nullptr};
        if (!options || argument.size() < 2 || argument.front() != '-')
            return refused(CommandFault::unexpected_argument, arguments[i]);
        if (argument == "--") {
            options = false;
        } else if (argument == window_fit_option() && !argument.empty()) {
            command.fit_window = true;
        } else if (argument == "-V" || argument == "--version") {
            return {CommandAction::show_version, command.item_file, command.colours,
                    CommandFault::none, nullptr};
        } else if (argument == items_option) {
            if (i + 1 == arguments.size() || arguments[i + 1][0] == '\0')
                return refused(CommandFault::missing_file, items_option);
            command.item_file = arguments[++i];
        } else if (argument.starts_with(items_prefix)) {
            if (argument.size() == items_prefix.size())
                return refused(CommandFault::missing_file, items_option);
            command.item_file = arguments[i] + items_prefix.size();
        } else if (colours_taken && argument == colours_option) {
            if (i + 1 == arguments.size() || arguments[i + 1][0] == '\0')
                return refused(CommandFault::missing_colours, colours_option);
            if (!take_colours(command, arguments[++i]))
                return refused(CommandFault::unknown_colours, arguments[i]);
        } else if (colours_taken && argument.starts_with(colours_prefix)) {
            const char* value = arguments[i] + colours_prefix.size();
            if (*value == '\0') return refused(CommandFault::missing_colours, colours_option);
            if (!take_colours(command, value)) return refused(CommandFault::unknown_colours, value);
        } else {
            return refused(CommandFault::unknown_option, arguments[i]);
        }
    }
    return command;
}

int answer_command_line(const CommandLine& command) {
    switch (command.action) {
        case CommandAction::show_help:
            return print({usage_text()});
        case CommandAction::show_version:
            return print({program_name, " ", version_text, "\n"});
        case CommandAction::refuse:
            return complain(command);
        case CommandAction::play:
            break;
    }
    return exit_success;
}

}  // namespace game
