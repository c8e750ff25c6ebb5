// Paints known cells through the console on the Windows side and shows the
// keys it receives, for the end-to-end tests under wine: every byte of the
// PC character set in rows 0..7 (32 a row, white), then on row 12 the
// character, scan code and Ctrl flag of the last key. z ends it.
#include <cstdio>
#include <string>

#include "console/keyboard.h"
#include "console/pc_services.h"
#include "console/text_screen.h"

int main() {
    console::install_break_handlers();
    const char* error_text = "";
    if (console::start_terminal(error_text) != 0) {
        std::fprintf(stderr, "console_probe: %s\n", error_text);
        return 1;
    }
    console::clear_screen();
    console::set_cursor(0);
    for (int byte = 0; byte < 256; ++byte)
        console::put_cell(byte % 32, byte / 32, static_cast<char>(byte), 15, 0);
    console::print_text(0, 10, "probe ready", 7, 0);
    for (;;) {
        const console::KeyEvent key = console::wait_key();
        const std::string line =
            "key " + std::to_string(static_cast<unsigned char>(key.character)) + " " +
            std::to_string(key.scan_code) + " " + std::to_string(key.ctrl) + "        ";
        console::print_text(0, 12, line, 7, 0);
        if (key.character == 'z') break;
    }
    console::clear_screen();
    console::stop_terminal();
    console::remove_break_handlers();
    return 0;
}
