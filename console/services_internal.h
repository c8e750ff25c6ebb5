// What the PC services share with their two sides (terminal and headless);
// nothing above console/ includes this.
#pragma once

#include <cstdint>

#include "console/pc_services.h"

namespace console::detail {

// The type-ahead queue. queue_key returns false when it is full; a side then
// leaves further input where it is rather than dropping it.
bool queue_key(BiosKey key);
bool queue_empty();
bool queue_full();
std::int32_t queue_free_slots();

bool terminal_active();

// Terminal side (terminal.cpp).
// Brings the terminal up to date with the cells, then waits up to timeout_ms
// (-1: until something happens) for input or a signal, and queues the keys
// that came. Resizes, stops and resumes are dealt with here.
void terminal_wait(std::int32_t timeout_ms);
void terminal_show_cursor(bool visible);
// Async-signal-safe: makes a terminal_wait in progress return.
void terminal_wake_from_signal();

// Headless side (headless.cpp).
void headless_supply_key();  // the queue is empty: ask the key source
std::uint32_t headless_ms_since_midnight();
bool headless_clock_in_use();  // a test has set the virtual clock
void headless_advance_clock();
void headless_count_key_read();
void headless_count_clock_read();
void headless_note_cursor_shape(std::uint16_t shape);

}  // namespace console::detail
