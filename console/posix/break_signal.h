// SIGINT taken over for a break handler, and given back as it was.
#pragma once

namespace console::posix {

// Puts handler on SIGINT (calls it interrupts restart), keeping the action
// it replaces. False when the system refuses; then nothing is kept.
bool take_break_signal(void (*handler)(int));

// Puts the kept action back; does nothing when none is kept.
void give_back_break_signal();

}  // namespace console::posix
