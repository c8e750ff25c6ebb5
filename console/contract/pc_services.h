// The PC services the game stands on: video memory, the video BIOS's scroll
// and cursor shape, the keyboard BIOS, the timer and the DOS time of day,
// and the breaks. Everything above console/ reaches the machine through
// these alone. On a PC they are the BIOS and DOS; everywhere else the
// emulated PC (console/emulated_pc/) provides them on a host.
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

// The 4000 bytes of the colour text screen (video_cells.h). What is written
// here is what the player sees the next time the game waits.
std::span<std::uint8_t, video_bytes> video_memory();

// Scroll window up (INT 10h AH=06h) with a line count of 0: every cell of the
// window from (top_row, left_column) to (bottom_row, right_column) becomes a
// blank of the given attribute. The cursor does not move.
void scroll_window_up(std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column,
                      std::int32_t bottom_row, std::int32_t right_column);

// Cursor shape (INT 10h AH=01h): cursor_shape_shown or cursor_shape_hidden.
void set_cursor_shape(std::uint16_t shape);

// A line for a player who hears the screen rather than sees it, about what
// the screen does not show (a step the game dropped at the edge): a host
// with a screen reader says it; a terminal and a console window have none,
// and let it pass. On a PC (QBD_SCREEN_ONLY) the call is nothing at all.
#ifdef QBD_SCREEN_ONLY
inline void say_aside(std::string_view) {}
#else
void say_aside(std::string_view text);
#endif

// Read key (INT 16h AH=00h): waits for a keystroke and removes it from the
// type-ahead queue, oldest first. Nothing is ever flushed.
BiosKey read_key();

// Shift flags (INT 16h AH=02h): shift_flag_ctrl is set when Ctrl came with the
// key last taken by read_key.
std::uint8_t read_shift_flags();

// Whether the key last taken by read_key was struck while the player could
// not see the game: a host hides it behind its small-window notice
// (small_window.h) while its window is smaller than the screen. A PC's
// screen always shows it.
bool read_key_unseen();

// Tick count (INT 1Ah AH=00h): PC timer ticks since local midnight,
// floor(ms since midnight * ticks_per_day / ms_per_day), so 0..1573039.
std::uint32_t read_tick_count();

// Time of day (INT 21h AH=2Ch) from the local clock, in hundredths. As on
// the PC it is kept in timer ticks, so it moves on 18.2 times a second, by 5
// or 6 hundredths (a stand-in clock moves in steps of its own instead).
TimeOfDay read_time_of_day();

// Waits for the time of day to advance, instead of spinning on it, while
// delay goes on. On a PC it halts the processor until the next interrupt, so
// the clock moves on once at most, and delay stays as it is. A machine that
// knows when its clock moves on sleeps instead through every advance at which
// delay cannot be over (delay_over), to the first at which it is, and sets
// delay.previous to the reading before the latest advance. Keys struck
// meanwhile are queued in order and may end the wait sooner; the screen is
// brought up to date first.
void await_clock_advance(DelayClock& delay);

// Breaks (Ctrl-C from a cooked terminal, Ctrl-Break, SIGINT from outside) are
// only noted. install_break_handlers comes first in the program;
// leave_console gives them back. begin_break_watch forgets older breaks;
// break_struck tells whether one came since.
void install_break_handlers();
void begin_break_watch();
bool break_struck();

// Switches the services to the player's screen and keyboard on standard input
// and output (on Unix raw mode, alternate screen, hidden cursor, keypad),
// with what the game hands over for it. Returns console_started, or another
// status after writing nothing to the screen; error_text then names the
// reason in one line.
[[nodiscard]] std::int32_t start_console(const ConsoleStart& start, const char*& error_text);

// The one way out of the program, however it ends: puts the screen and
// keyboard back as start_console found them, then writes report (nothing
// when it is empty) on standard output, then gives the break handlers back.
// Safe when start_console failed or never ran, and more than once.
void leave_console(std::string_view report);

}  // namespace console
