// The headless stand-in for a screen and keyboard, for tests: a host of the
// emulated PC with scripted keys and a virtual clock, and the 2000 cells
// read back. A test program links it in place of a real host.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/facts/pc_keyboard.h"

namespace console {

// Back to the state of a fresh run: all 4000 bytes zero, no keys queued, no
// key source, clock at midnight, grain 10 ms, cursor shown.
void headless_reset();

// Appends one keystroke, as the keyboard BIOS hands it over, to the
// type-ahead queue.
void headless_push_key(BiosKey key);

// Called by read_key whenever the queue is empty, to supply the next key. A
// read with an empty queue and no source is a broken test script: it aborts.
// The keys go to the game one at a time, as it reads them.
using KeySource = BiosKey (*)();

// What a source returns when its script has no key for the read: the test
// then ends at once with one message, instead of handing the game a key it
// may ignore for ever (a wrong answer at the prompt).
// (No PC key has scan code FFh.)
inline constexpr BiosKey no_scripted_key{0, 0xFF, false};
void headless_set_key_source(KeySource source);

// Character and attribute bytes of cell index 0..1999.
std::uint8_t headless_character(std::int32_t index);
std::uint8_t headless_attribute(std::int32_t index);
std::uint16_t headless_cursor_shape();

// The virtual clock, in milliseconds since midnight. Readings are truncated to
// the grain, and a delay moves the clock straight on to the grain step at
// which it is over, so a grain of 55 ms behaves like the DOS clock. Until headless_reset or one
// of these setters is called, the clock services read the local time instead,
// as the game does.
void headless_set_clock(std::uint32_t ms_since_midnight);
std::uint32_t headless_clock();
void headless_set_clock_grain(std::uint32_t ms);

// How many keys the game has read, and how many times it read the clock.
std::int32_t headless_key_reads();
std::int32_t headless_clock_reads();

// How many lines the game has said aside (say_aside), and the
// last of them ("" before any).
std::int32_t headless_asides();
std::string_view headless_last_aside();

// Called at each wait that moves the virtual clock on, before it moves (a
// delay, or a part of one that a key cut short): where a real host would
// bring the screen up to date.
// nullptr for none, as after headless_reset.
using ClockWatcher = void (*)();
void headless_set_clock_watcher(ClockWatcher watcher);

}  // namespace console
