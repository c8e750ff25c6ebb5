// The headless side of the PC services, for tests: scripted keys, a virtual
// clock, and the 2000 cells read back.
#pragma once

#include <cstdint>

namespace console {

struct ScriptedKey {
    char character;
    std::int32_t scan_code;
    std::int32_t ctrl;
};

// Back to the state of a fresh run: all 4000 bytes zero, no keys queued, no
// key source, clock at midnight, grain 10 ms, cursor shown.
void headless_reset();

// Appends one keystroke to the type-ahead queue.
void headless_push_key(ScriptedKey key);

// Called by read_key whenever the queue is empty, to supply the next key. A
// read with an empty queue and no source is a broken test script: it aborts.
using KeySource = ScriptedKey (*)();
void headless_set_key_source(KeySource source);

// Character and attribute bytes of cell index 0..1999.
std::uint8_t headless_character(std::int32_t index);
std::uint8_t headless_attribute(std::int32_t index);
std::uint16_t headless_cursor_shape();

// The virtual clock, in milliseconds since midnight. Readings are truncated to
// the grain, and await_clock_advance moves the clock to the next grain step,
// so a grain of 55 ms behaves like the DOS clock. Until headless_reset or one
// of these setters is called, the clock services read the local time instead,
// as the game does.
void headless_set_clock(std::uint32_t ms_since_midnight);
std::uint32_t headless_clock();
void headless_set_clock_grain(std::uint32_t ms);

// How many times read_key and read_time_of_day were served.
std::int32_t headless_key_reads();
std::int32_t headless_clock_reads();

}  // namespace console
