// The game's screen: the rows, columns, characters and colours that the play
// loop and the fixed screens share.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "items/item_file.h"

namespace game {

// PC colours, as the attribute byte counts them.
inline constexpr std::int32_t colour_black = 0;
inline constexpr std::int32_t colour_grey = 7;
inline constexpr std::int32_t colour_light_red = 12;
inline constexpr std::int32_t colour_white = 15;

// Row 0 holds the title (and the prompt and the hearts), row 1 the messages,
// row 2 the separator; the board fills rows 3..24. On the title screen the
// credits stand on rows 1 and 2 instead.
inline constexpr std::int32_t title_row = 0;
inline constexpr std::int32_t message_row = 1;
inline constexpr std::int32_t separator_row = 2;
inline constexpr std::int32_t first_credit_row = 1;
inline constexpr std::int32_t second_credit_row = 2;
inline constexpr char separator_character = '-';

// Board cell (x, y) is shown at screen column x - 1, row y + 2.
inline constexpr std::int32_t board_x_offset = -1;
inline constexpr std::int32_t board_y_offset = 2;
static_assert(board::board_rows + board_y_offset == console::screen_rows - 1,
              "the board's last row is the screen's last");
static_assert(board::board_columns + board_x_offset == console::screen_columns - 1);

// The message row: a description fills columns 0..71, the found animation
// plays in columns 72..79.
inline constexpr std::int32_t description_columns = items::entry_length;
inline constexpr std::int32_t animation_first_column = description_columns;
inline constexpr std::int32_t animation_last_column = console::screen_columns - 1;
inline constexpr std::int32_t animation_columns =
    animation_last_column - animation_first_column + 1;
static_assert(animation_first_column == 72 && animation_columns == 8);

// The two hearts after the kitten is found: title row, columns 75 and 76.
inline constexpr std::int32_t hearts_column = 75;

inline constexpr char robot_character = '#';
inline constexpr std::int32_t robot_colour = colour_grey;

}  // namespace game
