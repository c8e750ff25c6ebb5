// Test helpers for the game on the headless console: the cells read back from
// its screen, and walks of the robot over the empty cells of the game's board.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/headless/headless.h"
#include "game/play.h"
#include "tests/support/board_walk.h"
#include "tests/support/title.h"

namespace headless_game {

using Cells = std::array<std::uint16_t, 2000>;  // character | attribute << 8

inline Cells snapshot() {
    Cells cells{};
    for (std::int32_t i = 0; i < 2000; ++i)
        cells[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
            console::headless_character(i) | console::headless_attribute(i) << 8);
    return cells;
}

inline std::string row_text(std::int32_t row, std::int32_t first, std::int32_t last) {
    std::string text;
    for (std::int32_t column = first; column <= last; ++column)
        text += static_cast<char>(console::headless_character(row * 80 + column));
    return text;
}

inline std::uint8_t attribute_at(std::int32_t column, std::int32_t row) {
    return console::headless_attribute(row * 80 + column);
}

using Cell = board_walk::Spot;
using board_walk::moved;
using board_walk::on_board;

inline std::int32_t code_at(Cell c) {
    return game::current_board()[static_cast<std::size_t>(board::cell_index(80, c.x, c.y))];
}

inline bool is_empty(Cell c) {
    return on_board(c) && code_at(c) == 0;
}

// The arrow keys, in the order of board_walk::directions.
inline constexpr auto arrow_keys = std::to_array<console::BiosKey>({
    {0, 0x48, 0},  // up
    {0, 0x50, 0},  // down
    {0, 0x4B, 0},  // left
    {0, 0x4D, 0},  // right
});
static_assert(arrow_keys.size() == board_walk::directions.size());

inline Cell robot() {
    const board::CellPosition p = game::robot_position();
    return Cell{p.x, p.y};
}

// A shortest walk over empty cells from the robot to the first cell that
// satisfies goal, as direction indices; nullopt when none can be reached.
inline std::optional<std::vector<std::size_t>> walk_to(const std::function<bool(Cell)>& goal) {
    return board_walk::shortest_walk(robot(), is_empty, goal);
}

// The direction from c to a neighbour holding an item that passes test.
inline std::optional<std::size_t> item_next_to(Cell c,
                                               const std::function<bool(std::int32_t)>& test) {
    for (std::size_t d = 0; d < arrow_keys.size(); ++d) {
        const Cell n = moved(c, d);
        if (on_board(n) && code_at(n) > 0 && test(code_at(n))) return d;
    }
    return std::nullopt;
}

inline bool is_kitten(std::int32_t code) {
    return code % 10 == 1;
}
inline bool is_plain_item(std::int32_t code) {
    return code % 10 != 1;
}

// Rows 3..24 must show the board with the robot on it, cell for cell.
inline void expect_board_on_screen() {
    std::int32_t wrong = 0;
    for (std::int32_t y = 1; y <= 22; ++y) {
        for (std::int32_t x = 1; x <= 80; ++x) {
            board::CellParts parts{};
            std::uint8_t character = ' ';
            std::uint8_t attribute = 0;
            if (robot().x == x && robot().y == y) {
                character = '#';
                attribute = 7;
            } else if (board::decode_cell(code_at({x, y}), parts) > 0) {
                character = static_cast<std::uint8_t>(parts.symbol);
                attribute = static_cast<std::uint8_t>(parts.colour);
            }
            const std::int32_t index = (y + 2) * 80 + x - 1;
            if (console::headless_character(index) != character ||
                console::headless_attribute(index) != attribute) {
                if (wrong++ == 0) ADD_FAILURE() << "board cell " << x << "," << y << " is wrong";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

inline void expect_fresh_game_screen() {
    EXPECT_EQ(row_text(0, 0, 27), test_support::game_title());
    for (std::int32_t column = 0; column < 80; ++column) {
        EXPECT_EQ(attribute_at(column, 0), 7);
        EXPECT_EQ(row_text(1, column, column), " ");
        EXPECT_EQ(attribute_at(column, 1), 7);
        EXPECT_EQ(row_text(2, column, column), "-");
        EXPECT_EQ(attribute_at(column, 2), 7);
    }
    EXPECT_EQ(row_text(0, 28, 79), std::string(52, ' '));
    expect_board_on_screen();
}

inline void expect_cleared_with_cursor_shown() {
    for (std::int32_t i = 0; i < 2000; ++i) {
        ASSERT_EQ(console::headless_character(i), ' ') << "cell " << i;
        ASSERT_EQ(console::headless_attribute(i), 7) << "cell " << i;
    }
    EXPECT_EQ(console::headless_cursor_shape(), console::cursor_shape_shown);
}

}  // namespace headless_game
