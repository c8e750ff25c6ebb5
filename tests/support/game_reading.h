// The game read back from a terminal's screen, the same way by the
// end-to-end tests (a tmux pane) and the benchmarks (libvterm): where the
// title, the message line and the board lie, the texts the game shows there,
// and when a screen shows a whole board or a frame of the found animation.
//
// A screen offers at(column, row) and row_text(row) in UTF-8; its cell type
// comes with is_blank(cell) and shows(cell, glyph) in the cell's own
// namespace, where these templates find them.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/board_walk.h"
#include "tests/support/screen_texts.h"
#include "tests/support/title.h"

namespace game_reading {

using screen_texts::again_prompt;
using screen_texts::found_text;
using screen_texts::start_prompt;
inline constexpr char32_t heart = U'\u2665';

using screen_texts::description_columns;  // the found animation has the rest
using screen_texts::message_row;
using screen_texts::separator_row;
using screen_texts::title_row;
inline constexpr int cells_on_board = 25;  // 24 items and the robot

// The screen's cell of a board spot.
template <typename Screen>
decltype(auto) board_cell(const Screen& screen, board_walk::Spot s) {
    return screen.at(s.x - 1, s.y + 2);
}

template <typename Screen>
bool row_starts_with(const Screen& screen, int row, std::string_view text) {
    return screen.row_text(row).compare(0, text.size(), text) == 0;
}

// No description on the message line (the found animation may be there).
template <typename Screen>
bool message_blank(const Screen& screen) {
    for (int column = 0; column < description_columns; ++column)
        if (!is_blank(screen.at(column, message_row))) return false;
    return true;
}

// The board's cells that show something: items and the robot.
template <typename Screen>
int cells_shown(const Screen& screen) {
    int shown = 0;
    for (int y = 1; y <= board_walk::board_rows; ++y)
        for (int x = 1; x <= board_walk::board_columns; ++x)
            shown += is_blank(board_cell(screen, {x, y})) ? 0 : 1;
    return shown;
}

// The title, the separator and every item and the robot: a board is up.
template <typename Screen>
bool board_shown(const Screen& screen) {
    static const std::string title = test_support::game_title();
    if (!row_starts_with(screen, title_row, title)) return false;
    for (int column = 0; column < board_walk::board_columns; ++column)
        if (!shows(screen.at(column, separator_row), U'-')) return false;
    return cells_shown(screen) == cells_on_board;
}

// Frame k (1..4) of the found animation: the robot at column 71 + k, the
// kitten at 80 - k, the rest of columns 72..79 blank.
template <typename Screen>
bool found_frame_shown(const Screen& screen, int k) {
    for (int column = description_columns; column < board_walk::board_columns; ++column) {
        const auto& cell = screen.at(column, message_row);
        if (column == 71 + k) {
            if (!shows(cell, U'#')) return false;
        } else if (column == 80 - k) {
            if (is_blank(cell)) return false;
        } else if (!is_blank(cell)) {
            return false;
        }
    }
    return true;
}

}  // namespace game_reading
