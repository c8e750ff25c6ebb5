// The help of the Unix edition (and of the web page, which has no command
// line): the terminal, env, and the copy installed with the game.
#include "game/usage.h"

namespace game {

std::string_view usage_text() {
    return "Usage: quillbarrowdance [--items FILE] [--colours pc|terminal]\n"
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
           "      --colours C    C is pc (the PC's own colours) or terminal (its palette)\n"
           "  -h, --help         print this help and end\n"
           "  -V, --version      print the version and end\n"
           "\n"
           "The item file is nki/classic.nki under the current directory; the installed\n"
           "game falls back to its own copy. An environment variable named like the file,\n"
           "nki\\classic.nki (letters in any case), names another and comes before --items.\n"
           "Colours: pc where the terminal shows 24-bit colour, unless QBD_COLOURS=C says.\n"
           "\n"
           "Exit status: 0 after a quit, 1 when the item file cannot be loaded or the\n"
           "terminal cannot be used, 2 for an option the game does not take.\n";
}

// "/?" is a path and "-?" no option here.
std::span<const std::string_view> more_help_spellings() {
    return {};
}

}  // namespace game
