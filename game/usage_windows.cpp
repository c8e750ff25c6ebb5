// The help of the Windows edition: folders with backslashes, cmd and
// PowerShell, the console, and the item file beside the .exe.
#include <array>

#include "game/usage.h"

namespace game {

namespace {

// Supplies the Windows help text and two extra help spellings, both held in static storage so that
// callers may keep the views. A spelling changed here must also change in the -h line of the text,
// which repeats them by hand.
constexpr std::array<std::string_view, 2> help_spellings = {"/?", "-?"};

}  // namespace

std::string_view usage_text() {
    // Backslashes must stay doubled: a single one before "Users" would start a universal character
    // name and not compile. The cmd example quotes the whole assignment, which keeps stray
    // trailing blanks out of a value that is used untrimmed. SetEnvironmentVariable with two
    // arguments changes only the current process, hence the advice to start the game from the same
    // console.
    return "Usage: quillbarrowdance [--items FILE]\n"
           "       quillbarrowdance --help | --version\n"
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
           "The item file is nki\\classic.nki in the current folder, or else the one\n"
           "beside quillbarrowdance.exe. An environment variable named like the file,\n"
           "nki\\classic.nki (letters in any case), names another one and comes\n"
           "before --items. In cmd:\n"
           "    set \"nki\\classic.nki=C:\\Users\\me\\my-items.nki\"\n"
           "In PowerShell:\n"
           "    [Environment]::SetEnvironmentVariable('nki\\classic.nki',\n"
           "        'C:\\Users\\me\\my-items.nki')\n"
           "Then start quillbarrowdance in the same console.\n"
           "\n"
           "Exit status: 0 after a quit, 1 when the item file cannot be loaded or the\n"
           "console cannot be used, 2 for an option the game does not take.\n";
}

std::span<const std::string_view> more_help_spellings() {
    // Converts to a span of two elements without copying them.
    return help_spellings;
}

}  // namespace game
