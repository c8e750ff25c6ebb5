// The PC services any PC program serves itself from the BIOS: the colour
// text screen at B800h, the video BIOS's scroll and cursor, the keyboard
// BIOS, and the waits. The game writes into a near copy of the screen; each
// wait sends out the cells that changed, so what the game wrote shows while
// it waits. Every wait halts the processor until the next interrupt instead
// of spinning. The clocks, the breaks' vectors and the way out are the
// edition's.
#include <array>
#include <cstdint>
#include <span>

#include "console/bios/machine.h"
#include "console/contract/pc_services.h"

namespace console {

namespace {

constexpr std::uint16_t video_segment = 0xB800;
constexpr std::uint16_t bios_data_segment = 0x0040;
constexpr std::uint16_t bios_rows_less_one = 0x0084;  // EGA and later; 0 before

std::array<std::uint8_t, video_bytes> written{};  // what the game wrote
std::array<std::uint8_t, video_bytes> shown{};    // what the screen shows

bool started = false;
std::uint16_t player_cursor = cursor_shape_shown;  // the shape the screen had at start

std::uint16_t cell_word(const std::array<std::uint8_t, video_bytes>& cells, std::int32_t cell) {
    const std::uint8_t character = cells[character_byte(cell)];
    const std::uint8_t attribute = cells[attribute_byte(cell)];
    return static_cast<std::uint16_t>(character | attribute << 8);
}

// Sends out each run of changed cells with one rep movsw.
void show_changes() {
    if (!started) return;
    std::int32_t cell = 0;
    while (cell < screen_cells) {
        if (cell_word(written, cell) == cell_word(shown, cell)) {
            ++cell;
            continue;
        }
        const std::int32_t first = cell;
        while (cell < screen_cells && cell_word(written, cell) != cell_word(shown, cell)) {
            shown[character_byte(cell)] = written[character_byte(cell)];
            shown[attribute_byte(cell)] = written[attribute_byte(cell)];
            ++cell;
        }
        bios::copy_words_out(video_segment, static_cast<std::uint16_t>(character_byte(first)),
                             &shown[character_byte(first)],
                             static_cast<std::uint16_t>(cell - first));
    }
}

bool key_waiting() {
    bios::Registers r;
    r.ax = 0x0100;
    bios::call_interrupt<0x16>(r);
    return !r.zero;
}

}  // namespace

std::span<std::uint8_t, video_bytes> video_memory() {
    return written;
}

void scroll_window_up(std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column,
                      std::int32_t bottom_row, std::int32_t right_column) {
    // The BIOS blanks the screen itself; both copies follow it.
    blank_window(attribute, top_row, left_column, bottom_row, right_column, written, shown);
    bios::Registers r;
    r.ax = 0x0600;
    r.bx = bios::make_word(attribute, 0);
    r.cx =
        bios::make_word(static_cast<std::uint8_t>(top_row), static_cast<std::uint8_t>(left_column));
    r.dx = bios::make_word(static_cast<std::uint8_t>(bottom_row),
                           static_cast<std::uint8_t>(right_column));
    bios::call_interrupt<0x10>(r);
}

void set_cursor_shape(std::uint16_t shape) {
    bios::Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    bios::call_interrupt<0x10>(r);
}

// The BIOS type-ahead buffer is the queue: keys struck meanwhile wait there.
BiosKey read_key() {
    show_changes();
    while (!key_waiting()) bios::halt();
    bios::Registers r;
    r.ax = 0x0000;
    bios::call_interrupt<0x16>(r);
    return BiosKey{bios::low_byte(r.ax), bios::high_byte(r.ax), false};
}

std::uint8_t read_shift_flags() {
    bios::Registers r;
    r.ax = 0x0200;
    bios::call_interrupt<0x16>(r);
    return bios::low_byte(r.ax);
}

bool read_key_unseen() {
    return false;  // the screen is the game's, whole
}

// The time of day moves on with the timer's interrupt, which ends the halt.
void await_clock_advance(DelayClock&) {
    show_changes();
    bios::halt();
}

void begin_break_watch() {
    bios::forget_breaks();
}

bool break_struck() {
    return bios::break_noted();
}

}  // namespace console

namespace bios {

// The game never sets the video mode: it must find 80x25 colour text, whose
// memory is at B800h (a monochrome adapter's is at B000h).
bool start_screen() {
    Registers r;
    r.ax = 0x0F00;
    call_interrupt<0x10>(r);
    const std::uint8_t mode = low_byte(r.ax);
    const std::uint8_t columns = high_byte(r.ax);
    const std::uint8_t rows_less_one =
        peek_byte(console::bios_data_segment, console::bios_rows_less_one);
    if ((mode != 2 && mode != 3) || columns != console::screen_columns ||
        (rows_less_one != 0 && rows_less_one != console::screen_rows - 1))
        return false;
    r = {};
    r.ax = 0x0300;  // cursor position and shape of page 0
    call_interrupt<0x10>(r);
    console::player_cursor = r.cx;
    copy_words_in(console::shown.data(), console::video_segment, 0, console::screen_cells);
    console::written = console::shown;
    console::started = true;
    return true;
}

// The game has cleared the screen and shown the cursor on its usual ends; an
// end after a break at the title has not, so the screen is blanked and the
// cursor given back here too.
bool restore_screen() {
    const bool was_started = console::started;
    if (was_started) {
        console::scroll_window_up(0x07, 0, 0, console::screen_rows - 1,
                                  console::screen_columns - 1);
        console::set_cursor_shape(console::player_cursor);
    }
    console::show_changes();
    console::started = false;
    return was_started;
}

}  // namespace bios
