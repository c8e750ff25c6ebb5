// Paints known cells through the console on a real terminal and shows every
// KeyEvent it receives, for the end-to-end tests to read back.
//
// Screen: row 0 "probe ready"; row 1 "A".."P" in PC colours 0..15 at even
// columns; row 2 "a".."p" in white on backgrounds 0..15; rows 3..6 all 256
// bytes, 64 a row, in grey; row 7 a text holding ESC [2J; row 8 the state
// ("waiting", "delaying", "delay done"); rows 10..23 the last 14 keys as
// "key N: char C scan S ctrl K"; 'Z' in yellow at the bottom-right cell.
// Keys: '!' ends (exit 0), '%' waits 1500 ms with delay_ms, '&' shows the
// cursor and '*' hides it. Every key is logged first.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_services.h"
#include "console/text_screen.h"

namespace {

constexpr int log_first_row = 10;
constexpr int log_rows = 14;
char log_lines[log_rows][41];
int keys_seen = 0;

void paint_fixed_cells() {
    console::print_text(0, 0, "probe ready", 15, 0);
    for (int colour = 0; colour < 16; ++colour) {
        console::put_cell(2 * colour, 1, static_cast<char>('A' + colour), colour, 0);
        console::put_cell(2 * colour, 2, static_cast<char>('a' + colour), 15, colour);
    }
    for (int byte = 0; byte < 256; ++byte)
        console::put_cell(byte % 64, 3 + byte / 64, static_cast<char>(byte), 7, 0);
    console::print_text(0, 7, std::string_view("\x1b[2J\x1b[31mhidden?"), 7, 0);
    console::put_cell(79, 24, 'Z', 14, 0);
}

void show_state(const char* state) {
    char line[21];
    std::snprintf(line, sizeof line, "%-20s", state);
    console::print_text(0, 8, line, 7, 0);
}

void log_key(const console::KeyEvent& key) {
    ++keys_seen;
    for (int row = 0; row + 1 < log_rows; ++row)
        std::memcpy(log_lines[row], log_lines[row + 1], 41);
    char line[64];
    std::snprintf(line, sizeof line, "key %d: char %d scan %d ctrl %d", keys_seen,
                  static_cast<unsigned char>(key.character), key.scan_code, key.ctrl);
    std::snprintf(log_lines[log_rows - 1], 41, "%-40.40s", line);
    for (int row = 0; row < log_rows; ++row)
        console::print_text(0, log_first_row + row, std::string_view(log_lines[row], 40), 7, 0);
}

}  // namespace

int main() {
    for (auto& line : log_lines) std::snprintf(line, sizeof line, "%40s", "");
    console::install_break_handlers();
    const char* error_text = "";
    if (console::start_terminal(error_text) != 0) {
        std::fprintf(stderr, "terminal_probe: %s\n", error_text);
        console::remove_break_handlers();
        return 1;
    }
    console::clear_screen();
    console::set_cursor(0);
    paint_fixed_cells();
    show_state("waiting");
    for (;;) {
        const console::KeyEvent key = console::wait_key();
        log_key(key);
        if (key.character == '!') break;
        if (key.character == '%') {
            show_state("delaying");
            console::delay_ms(1500);
            show_state("delay done");
        }
        if (key.character == '&') console::set_cursor(1);
        if (key.character == '*') console::set_cursor(0);
    }
    console::clear_screen();
    console::set_cursor(1);
    console::stop_terminal();
    console::remove_break_handlers();
    return 0;
}
