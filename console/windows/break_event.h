// The event a break sets on Windows, next to noting it, so that a wait for a
// file can end on it as a wait for a key does.
#pragma once

#include <windows.h>

namespace console::windows {

// Makes the event, a manual-reset one, when the break handlers are first
// installed; it is kept for the rest of the run.
void open_break_event();

// The event; nullptr before open_break_event. Whoever waits on it resets it.
HANDLE break_event();

// Sets the event, when there is one. Safe from a signal handler and from the
// console's control thread.
void set_break_event();

}  // namespace console::windows
