// Shows every character code 0..255 in white on black in cells 0..255 (rows
// 0..3), a full block in each of the 16 colours in row 5, columns 0..15, and
// waits for a key with the cursor hidden: a screenshot then teaches a
// decoder the glyphs and the palette.
#include <cstdint>

#include "console/contract/pc_services.h"
#include "console/face/text_screen.h"

int main() {
    const char* error_text = "";
    if (console::start_console({}, error_text) != console::console_started) return 1;
    console::clear_screen();
    console::set_cursor(0);
    for (std::int32_t code = 0; code < 256; ++code)
        console::put_cell(code % 80, code / 80, static_cast<char>(code), 15, 0);
    for (std::int32_t colour = 0; colour < 16; ++colour)
        console::put_cell(colour, 5, static_cast<char>(219), colour, 0);
    static_cast<void>(console::read_key());
    console::clear_screen();
    console::set_cursor(1);
    console::leave_console({});
    return 0;
}
