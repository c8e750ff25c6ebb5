// The quit that gets through the small-window notice, the same on every back
// end.
#include "console/small_window.h"

#include <cstdlib>

namespace console {

void quit_from_small_window() {
    stop_terminal();
    remove_break_handlers();
    std::exit(EXIT_SUCCESS);
}

}  // namespace console
