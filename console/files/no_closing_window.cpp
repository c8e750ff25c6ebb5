// A terminal or a page outlives the program: its last words stay in view.
#include "console/files/closing_window.h"

namespace console {

void keep_window_until_read() {}

}  // namespace console
