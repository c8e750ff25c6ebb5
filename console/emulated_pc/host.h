// What a host provides the emulated PC: a machine that is not a PC (a Unix
// terminal, a Windows console, a web page, the tests' headless stand-in)
// gives it a screen to show the cells on, keys, a clock and the breaks.
// Exactly one host is linked into a program. The emulated PC calls these;
// a host calls nothing of the emulated PC, and hands back what it has
// through results and the callbacks given here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/facts/console_start.h"
#include "console/facts/pc_clock.h"
#include "console/facts/pc_keyboard.h"
#include "console/facts/start_status.h"
#include "console/facts/video_cells.h"

namespace console {

// Takes over the player's screen and keyboard and shows cells from then on;
// the host keeps the span, and the texts of start, until host_stop. Returns
// console_started (also when already started), or another start status
// after writing nothing to the screen; error_text then names the reason in
// one line.
[[nodiscard]] std::int32_t host_start(std::span<const std::uint8_t, video_bytes> cells,
                                      const ConsoleStart& start, const char*& error_text);

// Puts the screen and keyboard back as host_start found them, the last look
// of the cells shown where the screen stays. Safe to call more than once and
// when host_start failed.
void host_stop();

// What one wait brought: how many keys, and whether the player struck them
// while the host hid the game behind its small-window notice (small_window.h)
// because the window is smaller than the screen. The host says so; what such
// a key means is the game's to decide.
struct HostKeys {
    std::int32_t count = 0;
    bool unseen = false;
};

// Brings the screen up to date with the cells, then waits up to timeout_ms
// (-1: until something happens) for keys. Puts the keys that came into keys,
// oldest first, all struck with the game seen or all unseen; keys that find
// no room stay with the host for a later wait. Returns early once it has
// keys; may return with none before the timeout.
[[nodiscard]] HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys);

// How the cursor shows from the next wait on. Also before host_start.
void host_show_cursor(bool visible);

// Says text, a line of the game's about what the screen does not show, to
// a screen reader where the host has one; else nothing.
void host_say_aside(std::string_view text);

// The local clock, in milliseconds since midnight (below ms_per_day).
std::uint32_t host_ms_since_midnight();

// The step of the host's clock that ms falls in. A real clock's time of day
// moves as the PC's does, with the timer ticks (timer_tick_step); a
// stand-in's may move in steps of its own.
ClockStep host_clock_step(std::uint32_t ms);

// Sleeps ms milliseconds without a screen to keep up to date.
void host_sleep_ms(std::uint32_t ms);

// Writes report on standard output byte for byte (its CR LF carried as it
// is, no line end added) and flushes it. After host_stop.
void host_write_report(std::string_view report);

// Takes over Ctrl-C and Ctrl-Break (and SIGINT where there is one) so that
// each calls note, and nothing more; note is async-signal-safe. Then gives
// them back as they were.
using BreakNote = void (*)();
void host_install_break_handlers(BreakNote note);
void host_remove_break_handlers();

}  // namespace console
