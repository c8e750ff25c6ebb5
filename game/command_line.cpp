#include "game/command_line.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "game/usage.h"
#include "game/version.h"

namespace game {

namespace {

constexpr std::string_view program_name = "quillbarrowdance";
constexpr char items_option[] = "--items";
constexpr std::string_view items_prefix = "--items=";
constexpr char colours_option[] = "--colours";
constexpr std::string_view colours_prefix = "--colours=";

constexpr std::string_view help_pointer = "; try --help\n";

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
    command.colours = console::colour_choice_named(value);
    return command.colours != console::ColourChoice::automatic;
}

bool write_all(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::string_view complaint_before(CommandFault fault) {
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

std::string_view complaint_after(CommandFault fault) {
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

int complain(const CommandLine& command) {
    write_all(stderr, program_name);
    write_all(stderr, complaint_before(command.fault));
    write_player_text(stderr, command.culprit != nullptr ? command.culprit : "");
    write_all(stderr, complaint_after(command.fault));
    write_all(stderr, help_pointer);
    std::fflush(stderr);
    return exit_usage;
}

int print(std::initializer_list<std::string_view> parts) {
    bool written = true;
    for (const std::string_view part : parts) written = written && write_all(stdout, part);
    return written && std::fflush(stdout) == 0 ? exit_success : exit_failure;
}

}  // namespace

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
        } else if (argument == colours_option) {
            if (i + 1 == arguments.size() || arguments[i + 1][0] == '\0')
                return refused(CommandFault::missing_colours, colours_option);
            if (!take_colours(command, arguments[++i]))
                return refused(CommandFault::unknown_colours, arguments[i]);
        } else if (argument.starts_with(colours_prefix)) {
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
