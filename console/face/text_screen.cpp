/*
 * Paints by writing each cell's character and attribute bytes straight into video memory, while
 * clearing and the cursor go through the PC services.
 */
#include "console/face/text_screen.h"

#include <cstdint>

#include "console/contract/pc_services.h"

namespace console {

void put_cell(std::int32_t column, std::int32_t row, char character, std::int32_t foreground,
              std::int32_t background) {
    // A negative column can pass the check: column -1 in row 1 gives 79, the last cell of row 0.
    const std::int32_t index = row * screen_columns + column;
    if (index < 0 || index >= screen_cells) return;
    video_memory()[character_byte(index)] = static_cast<std::uint8_t>(character);
    video_memory()[attribute_byte(index)] = make_attribute(foreground, background);
}

void print_text(std::int32_t column, std::int32_t row, std::string_view text,
                std::int32_t foreground, std::int32_t background) {
    std::int32_t offset = 0;
    // The offset advances past rejected cells too, so "ABC" from column -2 in row 0 leaves just C,
    // at cell 0.
    for (const char character : text)
        put_cell(column + offset++, row, character, foreground, background);
}

void clear_screen() {
    // The corners are inclusive, hence 24 and 79.
    scroll_window_up(0x07, 0, 0, screen_rows - 1, screen_columns - 1);
}

void set_cursor(std::int32_t visible) {
    set_cursor_shape(visible != 0 ? cursor_shape_shown : cursor_shape_hidden);
}

}  // namespace console
