/*
 * Checks how a list of arguments is turned into an action, an item file, a fault with its culprit
 * and the window-fit flag. The fixed spellings are rows of one table, each read by a call of its
 * own, so their order does not matter. Spellings that depend on the platform or edition are asked
 * of the game at run time, and the argument lists are built around them. Those lists hold bare
 * pointers, so the strings behind them must live until the checks are done.
 */
#include "game/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/usage.h"

namespace {

using game::CommandAction;
using game::CommandFault;

// One argument list and the full result expected of it, fault and culprit included even where
// nothing is wrong.
struct ParseCase {
    const char* reason;
    // Without the program's own name: an empty list means nothing was typed.
    std::vector<const char*> arguments;
    CommandAction action;
    const char* item_file;  // nullptr: none
    CommandFault fault;
    // The whole argument as typed, so "--help=yes" and not "--help". A missing file is the
    // exception: "--items=" is reported as "--items".
    const char* culprit;  // nullptr: none
};

// An option that takes a value claims the next word before that word is read as an option:
// {"--items", "--help"} plays with a file called "--help" and shows no help.
const std::vector<ParseCase> parse_cases = {
    {"no arguments: the game", {}, CommandAction::play, nullptr, CommandFault::none, nullptr},
    {"long help", {"--help"}, CommandAction::show_help, nullptr, CommandFault::none, nullptr},
    {"short help", {"-h"}, CommandAction::show_help, nullptr, CommandFault::none, nullptr},
    {"long version",
     {"--version"},
     CommandAction::show_version,
     nullptr,
     CommandFault::none,
     nullptr},
    {"short version", {"-V"}, CommandAction::show_version, nullptr, CommandFault::none, nullptr},
    {"help ends the reading: what follows is not looked at",
     {"--help", "--bogus", "stray"},
     CommandAction::show_help,
     nullptr,
     CommandFault::none,
     nullptr},
    {"the first of help and version wins",
     {"-V", "-h"},
     CommandAction::show_version,
     nullptr,
     CommandFault::none,
     nullptr},
    {"items and its file",
     {"--items", "my.nki"},
     CommandAction::play,
     "my.nki",
     CommandFault::none,
     nullptr},
    {"items with =",
     {"--items=my.nki"},
     CommandAction::play,
     "my.nki",
     CommandFault::none,
     nullptr},
    {"the file may look like an option",
     {"--items", "--help"},
     CommandAction::play,
     "--help",
     CommandFault::none,
     nullptr},
    {"the last items counts",
     {"--items", "a.nki", "--items=b.nki"},
     CommandAction::play,
     "b.nki",
     CommandFault::none,
     nullptr},
    {"items, then the end of options",
     {"--items", "a.nki", "--"},
     CommandAction::play,
     "a.nki",
     CommandFault::none,
     nullptr},
    {"items without a file",
     {"--items"},
     CommandAction::refuse,
     nullptr,
     CommandFault::missing_file,
     "--items"},
    {"items with an empty file",
     {"--items", ""},
     CommandAction::refuse,
     nullptr,
     CommandFault::missing_file,
     "--items"},
    {"items= with nothing after",
     {"--items="},
     CommandAction::refuse,
     nullptr,
     CommandFault::missing_file,
     "--items"},
    {"an unknown long option",
     {"--bogus"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "--bogus"},
    {"an unknown short option",
     {"-x"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "-x"},
    {"short options are not bundled",
     {"-hV"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "-hV"},
    {"help takes no value",
     {"--help=yes"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "--help=yes"},
    {"no abbreviations",
     {"--item", "a.nki"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "--item"},
    {"an unknown option before help is refused",
     {"--bogus", "--help"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unknown_option,
     "--bogus"},
    {"a plain argument",
     {"classic.nki"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unexpected_argument,
     "classic.nki"},
    {"a lone dash", {"-"}, CommandAction::refuse, nullptr, CommandFault::unexpected_argument, "-"},
    {"an empty argument",
     {""},
     CommandAction::refuse,
     nullptr,
     CommandFault::unexpected_argument,
     ""},
    {"after -- an option is an argument",
     {"--", "-h"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unexpected_argument,
     "-h"},
    {"a second -- is an argument too",
     {"--", "--"},
     CommandAction::refuse,
     nullptr,
     CommandFault::unexpected_argument,
     "--"},
};

// Makes two C strings comparable by content, since EXPECT_EQ on the bare pointers would compare
// addresses, and a std::string must not be built from nullptr. Null becomes "(none)" and so stays
// apart from "", which the empty-argument row expects as its culprit. No row may use "(none)" as a
// real text.
std::string text_of(const char* text) {
    return text == nullptr ? "(none)" : text;
}

TEST(CommandLine, ReadsOptionsFromLeftToRight) {
    for (const ParseCase& c : parse_cases) {
        // The checks go on after a failure, so the reason is what tells which row failed.
        SCOPED_TRACE(c.reason);
        const game::CommandLine command = game::read_command_line(c.arguments);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(text_of(command.item_file), text_of(c.item_file));
        EXPECT_EQ(command.fault, c.fault);
        EXPECT_EQ(text_of(command.culprit), text_of(c.culprit));
    }
}

// The platform's further help spellings ("/?" on Windows) read like --help,
// but after "--" they are arguments like any other.
TEST(CommandLine, MoreHelpSpellingsAreHelpUntilTheOptionsEnd) {
    // Where the platform has no further spellings the loop body never runs and the test passes.
    for (const std::string_view spelling : game::more_help_spellings()) {
        // A string_view need not end in a null character; this copy does, and it owns the text
        // that all three lists point to.
        const std::string text(spelling);
        SCOPED_TRACE(text);
        // "--bogus" would be refused if reading went on past the help.
        const std::vector<const char*> alone = {text.c_str(), "--bogus"};
        EXPECT_EQ(game::read_command_line(alone).action, CommandAction::show_help);
        // Help ends the reading but keeps what was read before it, so the file is still reported.
        const std::vector<const char*> with_items = {"--items", "a.nki", text.c_str()};
        const game::CommandLine command = game::read_command_line(with_items);
        EXPECT_EQ(command.action, CommandAction::show_help);
        EXPECT_EQ(text_of(command.item_file), "a.nki");
        const std::vector<const char*> after_end = {"--", text.c_str()};
        EXPECT_EQ(game::read_command_line(after_end).fault, CommandFault::unexpected_argument);
    }
}

// The window's option, where the edition has one, asks for the fit wherever
// it stands among the options, and only there; where it has none, the
// terminal's spelling is an unknown option.
TEST(CommandLine, TheWindowFitOptionIsTheEditionsOwn) {
    const std::vector<const char*> plain = {"--items", "a.nki"};
    EXPECT_FALSE(game::read_command_line(plain).fit_window);
    const std::string option(game::window_fit_option());
    // An empty spelling means the edition has no such option.
    if (option.empty()) {
        const std::vector<const char*> asked = {"--fit-window"};
        const game::CommandLine command = game::read_command_line(asked);
        EXPECT_EQ(command.fault, CommandFault::unknown_option);
        // An empty argument equals the empty spelling, so a bare comparison would take it for the
        // option; it must stay an unexpected argument.
        const std::vector<const char*> empty = {""};
        EXPECT_EQ(game::read_command_line(empty).fault, CommandFault::unexpected_argument);
        return;
    }
    // Alone, then between two options with values. Were "--colours" swallowed as a value of the
    // fit option, "pc" would be left as a stray argument and the action would not be play.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{option.c_str()},
          std::vector<const char*>{"--items", "a.nki", option.c_str(), "--colours", "pc"}}) {
        const game::CommandLine command = game::read_command_line(arguments);
        EXPECT_EQ(command.action, CommandAction::play);
        EXPECT_TRUE(command.fit_window);
    }
    const std::vector<const char*> after_end = {"--", option.c_str()};
    EXPECT_EQ(game::read_command_line(after_end).fault, CommandFault::unexpected_argument);
    // Kept in a named string because the pointer from a temporary would dangle before the call.
    const std::string given_a_value = option + "=yes";
    const std::vector<const char*> with_value = {given_a_value.c_str()};
    EXPECT_EQ(game::read_command_line(with_value).fault, CommandFault::unknown_option);
}

}  // namespace
