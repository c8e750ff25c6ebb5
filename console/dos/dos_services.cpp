// The PC services served by the PC itself: the BIOS and DOS calls, and the
// colour text screen at B800h. The game writes into a near copy of the
// screen; each wait sends out the cells that changed, so what the game wrote
// shows while it waits. Every wait halts the processor until the next
// interrupt instead of spinning.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/dos/machine.h"
#include "console/pc_services.h"

namespace console {

namespace {

constexpr std::uint16_t video_segment = 0xB800;
constexpr std::uint16_t bios_data_segment = 0x0040;
constexpr std::uint16_t bios_rows_less_one = 0x0084;  // EGA and later; 0 before

std::array<std::uint8_t, video_bytes> written{};  // what the game wrote
std::array<std::uint8_t, video_bytes> shown{};    // what the screen shows

bool started = false;
std::uint16_t player_cursor = cursor_shape_shown;  // the shape DOS had at start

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
        dos::copy_words_out(video_segment, static_cast<std::uint16_t>(character_byte(first)),
                            &shown[character_byte(first)],
                            static_cast<std::uint16_t>(cell - first));
    }
}

bool key_waiting() {
    dos::Registers r;
    r.ax = 0x0100;
    dos::call_interrupt<0x16>(r);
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
    dos::Registers r;
    r.ax = 0x0600;
    r.bx = dos::make_word(attribute, 0);
    r.cx =
        dos::make_word(static_cast<std::uint8_t>(top_row), static_cast<std::uint8_t>(left_column));
    r.dx = dos::make_word(static_cast<std::uint8_t>(bottom_row),
                          static_cast<std::uint8_t>(right_column));
    dos::call_interrupt<0x10>(r);
}

void set_cursor_shape(std::uint16_t shape) {
    dos::Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    dos::call_interrupt<0x10>(r);
}

// The BIOS type-ahead buffer is the queue: keys struck meanwhile wait there.
BiosKey read_key() {
    show_changes();
    while (!key_waiting()) dos::halt();
    dos::Registers r;
    r.ax = 0x0000;
    dos::call_interrupt<0x16>(r);
    return BiosKey{dos::low_byte(r.ax), dos::high_byte(r.ax), false};
}

std::uint8_t read_shift_flags() {
    dos::Registers r;
    r.ax = 0x0200;
    dos::call_interrupt<0x16>(r);
    return dos::low_byte(r.ax);
}

bool read_key_unseen() {
    return false;  // the screen is the game's, whole
}

std::uint32_t read_tick_count() {
    dos::Registers r;
    r.ax = 0x0000;
    dos::call_interrupt<0x1A>(r);
    return std::uint32_t{r.cx} << 16 | r.dx;
}

TimeOfDay read_time_of_day() {
    dos::Registers r;
    r.ax = 0x2C00;
    dos::call_interrupt<0x21>(r);
    return TimeOfDay{dos::high_byte(r.cx), dos::low_byte(r.cx), dos::high_byte(r.dx),
                     dos::low_byte(r.dx)};
}

// The time of day moves on with the timer's interrupt, which ends the halt.
void await_clock_advance() {
    show_changes();
    dos::halt();
}

void install_break_handlers() {
    dos::take_break_vectors();
}

void begin_break_watch() {
    dos::forget_breaks();
}

bool break_struck() {
    return dos::break_noted();
}

// The game never sets the video mode: it must find 80x25 colour text, whose
// memory is at B800h (a monochrome adapter's is at B000h).
std::int32_t start_console(const ConsoleStart&, const char*& error_text) {
    dos::Registers r;
    r.ax = 0x0F00;
    dos::call_interrupt<0x10>(r);
    const std::uint8_t mode = dos::low_byte(r.ax);
    const std::uint8_t columns = dos::high_byte(r.ax);
    const std::uint8_t rows_less_one = dos::peek_byte(bios_data_segment, bios_rows_less_one);
    if ((mode != 2 && mode != 3) || columns != screen_columns ||
        (rows_less_one != 0 && rows_less_one != screen_rows - 1)) {
        error_text = "the screen is not in 80x25 colour text mode (MODE CO80 sets it)";
        return console_no_screen;
    }
    r = {};
    r.ax = 0x0300;  // cursor position and shape of page 0
    dos::call_interrupt<0x10>(r);
    player_cursor = r.cx;
    dos::copy_words_in(shown.data(), video_segment, 0, screen_cells);
    written = shown;
    started = true;
    return console_started;
}

// The game has cleared the screen and shown the cursor on its usual ends; an
// end after a break at the title has not, so the screen is blanked and DOS's
// cursor given back here too. DOS's prompt comes back where the cursor stood,
// which the game never moved.
void leave_console(std::string_view report) {
    if (started) {
        scroll_window_up(0x07, 0, 0, screen_rows - 1, screen_columns - 1);
        set_cursor_shape(player_cursor);
    }
    show_changes();
    started = false;
    if (!report.empty())
        dos::write_handle(1, report.data(), static_cast<std::uint16_t>(report.size()));
    dos::give_back_break_vectors();
}

}  // namespace console
