// The break keys as a descriptor for the file services that wait on
// it: a wait for a file polls it beside the file, so that a break ends the
// wait however the file behaves.
#pragma once

namespace console::posix {

// Opened when the break handlers go in, closed when they come out. Without
// it (a back end that has no break to take over) the waits watch the file
// alone.
void open_break_wake();
void close_break_wake();

// Makes the descriptor readable. Async-signal-safe: the break handler calls it.
void wake_for_break();

// Readable once a break has come since the last drain_break_wake; -1 while
// closed.
int break_wake_descriptor();
void drain_break_wake();

}  // namespace console::posix
