// The help of the MS-DOS edition: QBD.EXE, backslashes, SET, ERRORLEVEL.
#include <array>

#include "game/usage.h"

namespace game {

namespace {

// Callers get a view of this array, not a copy, so it has to stay at namespace scope, where it
// lives for the whole run. The help text names both spellings in its --help line, so a change here
// needs one there.
constexpr std::array<std::string_view, 2> help_spellings = {"/?", "-?"};

}  // namespace

std::string_view usage_text() {
    // The pieces join into one literal of 24 lines, each under 80 columns: on an 80x25 screen the
    // closing newline leaves the cursor on row 25, and one more line would scroll the first away.
    // A doubled backslash prints as one.
    return "Usage: QBD [--items FILE]\n"
           "       QBD --help | --version\n"
           "\n"
           "You are the robot #. Find the kitten among the items on the board: walk\n"
           "into an item to learn what it is.\n"
           "\n"
           "Keys:\n"
           "  arrow keys         move the robot (the keypad arrows too)\n"
           "  q, Ctrl-C          quit at once (q also with Shift, Ctrl or Alt)\n"
           "  y, n               answer \"Do you want to play again? (Y/N)\"\n"
           "\n"
           "Options:\n"
           "      --items FILE   play with the item descriptions in FILE\n"
           "  -h, --help         print this help and end (/? and -? too)\n"
           "  -V, --version      print the version and end\n"
           "\n"
           "The item file is NKI\\CLASSIC.NKI in the current directory. An environment\n"
           "variable named like the file names another one and comes before --items:\n"
           "    SET NKI\\CLASSIC.NKI=C:\\GAMES\\MYITEMS.NKI\n"
           "\n"
           "The game needs a colour adapter in 80x25 text mode and a maths coprocessor.\n"
           "ERRORLEVEL: 0 after a quit, 1 when the item file cannot be loaded, the\n"
           "screen is not in colour text mode or there is no coprocessor, 2 for an\n"
           "option the game does not take.\n";
}

std::span<const std::string_view> more_help_spellings() {
    // Converts to a span of length 2, taken from the array's size.
    return help_spellings;
}

}  // namespace game
