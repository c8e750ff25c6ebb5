#include "game/command_line.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/file_services.h"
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

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Whether the player's terminal reads UTF-8, as the first set of the locale
// variables names its character set ("C.UTF-8", "de_DE.utf8@euro"). Where
// none is set, as on the PC, a byte is a character of its own.
bool text_is_utf8() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = console::find_environment_variable(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string_view codeset(value);
        const std::size_t dot = codeset.find('.');
        if (dot == std::string_view::npos) return false;
        codeset.remove_prefix(dot + 1);
        codeset = codeset.substr(0, codeset.find('@'));
        return same_letters(codeset, "UTF-8") || same_letters(codeset, "UTF8");
    }
    return false;
}

bool is_c1_byte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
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

/*
 * The length of the UTF-8 character text starts with, 0 where its bytes are
 * none: a stray continuation byte, a lead byte without its followers, an
 * overlong form, a surrogate, a code point past U+10FFFF.
 */
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead < 0xc2   ? 0
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf5 ? 4
                                             : 0;
    if (length == 0 || length > text.size()) return 0;
    // The second byte's range rules out the overlong forms, the surrogates
    // and what lies past U+10FFFF.
    unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < low || byte > high) return 0;
        low = 0x80;
        high = 0xbf;
    }
    return length;
}

}  // namespace

// The C1 controls count too (an 8-bit CSI clears the screen): in a UTF-8
// locale as the characters U+0080..U+009F, whose bytes elsewhere belong to
// other characters; outside it as single bytes. In a UTF-8 locale a byte
// that is no part of a character shows as "?" too: a terminal in 8-bit mode
// would take a lone 0x9B as CSI.
void write_player_text(std::FILE* stream, std::string_view text) {
    const bool utf8 = text_is_utf8();
    std::size_t followers = 0;  // bytes of a character already found valid
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        bool masked = false;
        if (followers > 0) {
            --followers;
        } else if (utf8 && byte >= 0x80) {
            const std::size_t length = utf8_length(text.substr(i));
            // U+0080..U+009F, the C1 controls: one "?" for both bytes.
            const bool c1 =
                length == 2 && byte == 0xc2 && is_c1_byte(static_cast<unsigned char>(text[i + 1]));
            masked = length == 0 || c1;
            if (c1) {
                ++i;
            } else if (length > 0) {
                followers = length - 1;
            }
        } else {
            masked = byte < 0x20 || byte == 0x7f || (!utf8 && is_c1_byte(byte));
        }
        std::fputc(masked ? '?' : byte, stream);
    }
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
