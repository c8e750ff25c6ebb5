// What the PC services share with the platform's back end and with the
// headless stand-in; nothing above console/ includes this.
#pragma once

#include <cstdint>

#include "console/pc_services.h"

namespace console::detail {

// The type-ahead queue. queue_key returns false when it is full; a side then
// leaves further input where it is rather than dropping it.
[[nodiscard]] bool queue_key(BiosKey key);
bool queue_empty();
std::int32_t queue_free_slots();

// A break (Ctrl-C from a cooked terminal, Ctrl-Break) came. Async-signal-safe.
void note_break();

// The platform's back end: console/terminal/ on Unix, console/windows/ on
// Windows. Exactly one is linked into a program.

// start_terminal has succeeded and stop_terminal has not run since.
bool backend_active();
// Brings the screen up to date with the cells, then waits up to timeout_ms
// (-1: until something happens) and queues the keys that came.
void backend_wait(std::int32_t timeout_ms);
void backend_show_cursor(bool visible);
// The local clock, in milliseconds since midnight.
std::uint32_t platform_ms_since_midnight();
// Sleeps without a screen to keep up to date.
void platform_sleep_ms(std::uint32_t ms);
// Takes over Ctrl-C and Ctrl-Break so that they call note_break, and gives
// them back.
void platform_install_break_handlers();
void platform_remove_break_handlers();

// The headless stand-in, which tests attach by setting its keys or clock. It
// serves the keys and the clock while no back end is active.
struct VirtualSide {
    void (*supply_key)();  // the queue is empty: queue the next scripted key
    std::uint32_t (*ms_since_midnight)();
    void (*advance_clock)();  // to the clock's next step
    void (*count_key_read)();
    void (*count_clock_read)();
    void (*note_cursor_shape)(std::uint16_t shape);
};
void attach_virtual_side(const VirtualSide& side);

}  // namespace console::detail
