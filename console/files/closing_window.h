// The last look at a program that ends on a message the player must read.
#pragma once

namespace console {

// Called after that message (a failed load, a console that cannot be used),
// just before the program ends. Where the window was opened for this program
// alone and closes with it (a double-click on Windows), it adds "Press any
// key to close this window." and waits for one key; everywhere else it
// returns at once.
void keep_window_until_read();

}  // namespace console
