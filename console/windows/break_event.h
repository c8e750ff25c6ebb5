// The event a break sets on Windows, next to noting it, so that a wait for a
// file can end on it as a wait for a key does.
#pragma once

#include <windows.h>

namespace console::windows {

// A manual-reset event, made when the break handlers are first installed
// and kept for the rest of the run; nullptr before that. Set by every break
// the handlers note; whoever waits on it resets it.
HANDLE break_event();

}  // namespace console::windows
