// The 80x25 colour text screen: everything the game paints goes through here.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The attribute byte: background in the high four bits (shifted within a byte,
// so higher bits are lost), foreground in the low four.
constexpr std::uint8_t make_attribute(std::int32_t foreground, std::int32_t background) {
    return static_cast<std::uint8_t>(((background * 16) & 0xFF) | (foreground & 15));
}

// Stores character and its colours in cell row * 80 + column. Only that
// index is checked: column 80 is the first cell of the next row, and an
// index outside 0..1999 changes nothing.
void put_cell(std::int32_t column, std::int32_t row, char character, std::int32_t foreground,
              std::int32_t background);

// put_cell for every character of text, left to right from column; the whole
// length is painted, trailing blanks included, each cell checked on its own.
void print_text(std::int32_t column, std::int32_t row, std::string_view text,
                std::int32_t foreground, std::int32_t background);

// Every cell becomes a blank of attribute 7; the cursor does not move.
void clear_screen();

// Nonzero shows the normal underline cursor, zero hides it.
void set_cursor(std::int32_t visible);

}  // namespace console
