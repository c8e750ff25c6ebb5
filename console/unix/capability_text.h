// What the terminal side reads in a capability string before it trusts it:
// its padding marks, whether it reads a parameter as a string, and which
// pairs of set-up and restore strings fit the bytes kept for them.
#pragma once

#include <cstddef>
#include <span>

namespace console::terminal {

inline constexpr std::size_t does_not_fit = static_cast<std::size_t>(-1);

// The bytes of a capability string; 0 for an absent one (nullptr).
std::size_t length_of(const char* capability);

// Copies from into to, which holds room bytes, without the padding marks
// ($<5>) that only tputs understands, and ends it with a 0. Returns the
// length copied, or does_not_fit with nothing promised about to: a cut
// capability would send half a sequence.
std::size_t copy_without_padding(const char* from, char* to, std::size_t room);

// Whether a parameterized capability reads any parameter as a string (%s,
// %l), so that tiparm would follow a number handed to it as a pointer.
bool reads_a_string(const char* format);

// A mode the set-up turns on and the restore turns off. Either both halves
// are set or neither.
struct ModePair {
    const char* on = nullptr;
    const char* off = nullptr;
};

// Both halves, or neither when one is missing.
ModePair mode_pair(const char* on, const char* off);

// Keeps, in set-up order, each pair whose on fits what is left of enter_room
// and whose off fits what is left of restore_room; empties the others.
void fit_pairs(std::span<ModePair> pairs, std::size_t enter_room, std::size_t restore_room);

}  // namespace console::terminal
