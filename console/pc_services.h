// The PC services the game stands on: video memory, the keyboard BIOS, the
// timer and the time of day, provided by a terminal or by a headless stand-in.
#pragma once

#include <cstdint>
#include <span>

namespace console {

inline constexpr std::int32_t screen_columns = 80;
inline constexpr std::int32_t screen_rows = 25;
inline constexpr std::int32_t screen_cells = screen_columns * screen_rows;
inline constexpr std::int32_t video_bytes = 2 * screen_cells;

inline constexpr std::uint16_t cursor_shape_shown = 0x0607;   // lines 6 to 7
inline constexpr std::uint16_t cursor_shape_hidden = 0x2607;  // bit 5 of the start line set

inline constexpr std::uint8_t shift_flag_ctrl = 0x04;

// A day of the clock, in milliseconds and in PC timer ticks (18.2 a second).
inline constexpr std::uint32_t ms_per_day = 86400000;
inline constexpr std::uint32_t ticks_per_day = 1573040;

// One keystroke as the keyboard BIOS hands it over, with the Ctrl state that
// came with it (a terminal reports modifiers with the key, not separately).
struct BiosKey {
    std::uint8_t character;
    std::uint8_t scan_code;
    bool ctrl;
};

struct TimeOfDay {
    std::int32_t hour;        // 0..23
    std::int32_t minute;      // 0..59
    std::int32_t second;      // 0..59
    std::int32_t hundredths;  // 0..99
};

// The 4000 bytes of the colour text screen: character then attribute for each
// cell, row-major from the top left. What is written here is what the player
// sees the next time the game waits.
std::span<std::uint8_t, video_bytes> video_memory();

// Scroll window up (INT 10h AH=06h) with a line count of 0: every cell of the
// window from (top_row, left_column) to (bottom_row, right_column) becomes a
// blank of the given attribute. The cursor does not move.
void scroll_window_up(std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column,
                      std::int32_t bottom_row, std::int32_t right_column);

// Cursor shape (INT 10h AH=01h): cursor_shape_shown or cursor_shape_hidden.
void set_cursor_shape(std::uint16_t shape);

// Read key (INT 16h AH=00h): waits for a keystroke and removes it from the
// type-ahead queue, oldest first. Nothing is ever flushed.
BiosKey read_key();

// Shift flags (INT 16h AH=02h): shift_flag_ctrl is set when Ctrl came with the
// key last taken by read_key.
std::uint8_t read_shift_flags();

// Tick count (INT 1Ah AH=00h): PC timer ticks since local midnight,
// floor(ms since midnight * ticks_per_day / ms_per_day), so 0..1573039.
std::uint32_t read_tick_count();

// Time of day (INT 21h AH=2Ch) from the local clock, in hundredths. As on
// the PC it is kept in timer ticks, so it moves on 18.2 times a second, by 5
// or 6 hundredths (the headless clock moves by its grain instead).
TimeOfDay read_time_of_day();

// Waits until the time of day can next advance, instead of spinning on it.
// Keys struck meanwhile are queued in order; the screen is brought up to date
// first.
void await_clock_advance();

// Breaks (Ctrl-C from a cooked terminal, SIGINT from outside) are only noted.
// install_break_handlers comes first in the program, remove_break_handlers
// last. begin_break_watch forgets older breaks; break_struck tells whether one
// came since.
void install_break_handlers();
void remove_break_handlers();
void begin_break_watch();
bool break_struck();

// What start_terminal reports.
inline constexpr std::int32_t terminal_started = 0;
inline constexpr std::int32_t terminal_missing = 1;        // input or output is not a terminal
inline constexpr std::int32_t terminal_unknown = 2;        // its description cannot be found
inline constexpr std::int32_t terminal_unaddressable = 3;  // it cannot place its cursor
inline constexpr std::int32_t terminal_unguarded = 4;      // its restore cannot be secured
inline constexpr std::int32_t terminal_no_screen =
    5;  // it cannot give the game a screen of its own

// Switches the services to the player's screen and keyboard on standard input
// and output: the platform's back end takes them over (on Unix raw mode,
// alternate screen, hidden cursor, keypad). Returns terminal_started, or
// another status after writing nothing to the screen; error_text then names
// the reason in one line.
[[nodiscard]] std::int32_t start_terminal(const char*& error_text);

// Puts the screen and keyboard back as start_terminal found them. Safe to
// call more than once and when start_terminal failed.
void stop_terminal();

}  // namespace console
