// The break keys as a descriptor: what a wait for a file polls beside the
// file, so that a break ends the wait however the file behaves.
#pragma once

namespace console::terminal {

// Readable once a break has come since the last drain_break_wake; -1 while
// the break handlers are not installed.
int break_wake_descriptor();
void drain_break_wake();

}  // namespace console::terminal
