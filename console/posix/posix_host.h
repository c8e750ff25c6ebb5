// What the emulated PC's host interface asks of any POSIX host, served once
// for all of them: the clock, the sleep and the report (posix_host_clock.cpp),
// and the breaks (posix_host_breaks.cpp): Ctrl-C from a cooked terminal and
// SIGINT from outside, noted, with the host's and the file services' waits
// woken. A host links the objects it does not serve itself.
#pragma once

namespace console::posix {

// The host's own wake for a break, so that its wait looks at once: called
// by the break handler after the note, async-signal-safe; nullptr (as at
// first) for none.
void set_host_break_wake(void (*wake)());

// Whether host_install_break_handlers was refused its SIGINT handler: a
// break from outside would then end the program, not be noted.
bool break_handler_refused();

}  // namespace console::posix
