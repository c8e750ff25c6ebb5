// The PC's colour text screen as its video memory holds it: 80 by 25 cells,
// row-major from the top left, two bytes a cell (character, then
// attribute); and the cursor shapes of the video BIOS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

inline constexpr std::int32_t screen_columns = 80;
inline constexpr std::int32_t screen_rows = 25;
inline constexpr std::int32_t screen_cells = screen_columns * screen_rows;
inline constexpr std::int32_t video_bytes = 2 * screen_cells;

// Where the two bytes of cell index (row * 80 + column, 0..1999) lie.
constexpr std::size_t character_byte(std::int32_t index) {
    return static_cast<std::size_t>(2 * index);
}
constexpr std::size_t attribute_byte(std::int32_t index) {
    return character_byte(index) + 1;
}

// The two bytes of cell index in video memory, or in a copy of it.
constexpr std::uint8_t cell_character(std::span<const std::uint8_t, video_bytes> video,
                                      std::int32_t index) {
    return video[character_byte(index)];
}
constexpr std::uint8_t cell_attribute(std::span<const std::uint8_t, video_bytes> video,
                                      std::int32_t index) {
    return video[attribute_byte(index)];
}

// Scroll window up (INT 10h AH=06h) with a line count of 0, done on video
// memory or on copies of it, each alike: every cell of the window from
// (top_row, left_column) to (bottom_row, right_column) that lies on the
// screen becomes a blank of attribute. Inlined: its one caller in a program
// is the scroll itself.
template <typename... Copies>
[[gnu::always_inline]] constexpr void blank_window(
    std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column, std::int32_t bottom_row,
    std::int32_t right_column, std::span<std::uint8_t, video_bytes> video, Copies&... copies) {
    for (std::int32_t row = top_row; row <= bottom_row; ++row) {
        for (std::int32_t column = left_column; column <= right_column; ++column) {
            if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns) continue;
            const std::int32_t index = row * screen_columns + column;
            video[character_byte(index)] = ' ';
            video[attribute_byte(index)] = attribute;
            ((copies[character_byte(index)] = ' '), ...);
            ((copies[attribute_byte(index)] = attribute), ...);
        }
    }
}

// Cursor shapes as CX of INT 10h AH=01h: start line in the high byte, end
// line in the low. Bit 5 of the start line hides the cursor.
inline constexpr std::uint16_t cursor_hidden_bit = 0x2000;
inline constexpr std::uint16_t cursor_shape_shown = 0x0607;  // lines 6 to 7
inline constexpr std::uint16_t cursor_shape_hidden = cursor_shape_shown | cursor_hidden_bit;

constexpr bool cursor_shape_visible(std::uint16_t shape) {
    return (shape & cursor_hidden_bit) == 0;
}

}  // namespace console
