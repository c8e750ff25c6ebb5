#include "board/board.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/face/text_screen.h"
#include "random/random.h"

namespace board {

namespace {

constexpr std::int32_t free_cell_tries = 1000;
constexpr std::int32_t colour_count = 15;  // colours 1..15: never black on black
constexpr std::int32_t symbol_count = 93;  // "!" (33) to "}" (125)
constexpr std::int32_t symbol_base = 32;
constexpr std::int32_t kitten_description = 1;

constexpr CellPosition no_cell{-1, -1};

std::size_t element(std::int32_t width, std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(cell_index(width, x, y));
}

}  // namespace

std::int32_t encode_cell(std::int32_t description_index, std::int32_t symbol, std::int32_t colour,
                         std::int32_t kitten) {
    return description_index * 1000000 + symbol * 1000 + colour * 10 + kitten;
}

// Only a units digit of 1 marks the kitten, and then the description digits
// are not read at all: the kitten always shows entry 1.
std::int32_t decode_cell(std::int32_t code, CellParts& parts) {
    parts = CellParts{33, 1, 1, 0};
    if (code <= 0) return code;
    parts.colour = code / 10 % 100;
    parts.symbol = code / 1000 % 1000;
    if (code % 10 == 1) {
        parts.kitten = 1;
    } else {
        parts.description_index = code / 1000000;
    }
    return code;
}

CellPosition find_free_cell(std::int32_t width, std::int32_t height,
                            std::span<const std::int32_t> board) {
    for (std::int32_t attempt = 0; attempt < free_cell_tries; ++attempt) {
        const std::int32_t x = rng::random_index(width);  // x is drawn before y
        const std::int32_t y = rng::random_index(height);
        if (board[element(width, x, y)] == 0) return CellPosition{x, y};
    }
    return no_cell;
}

// A failed search can only come from a locked generator, which would fail
// every later search too; stopping keeps the board to cells really found and
// spends no more draws. Without the kitten the board cannot be won, which the
// caller sees when its own search for the robot fails as well.
void place_items(std::int32_t width, std::int32_t height, std::span<std::int32_t> board,
                 std::int32_t n, std::int32_t count) {
    for (std::int32_t& cell : board.first(static_cast<std::size_t>(width * height))) cell = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const CellPosition at = find_free_cell(width, height, board);
        if (at.x == no_cell.x) return;
        const std::int32_t colour = rng::random_index(colour_count);
        const std::int32_t symbol = rng::random_index(symbol_count) + symbol_base;
        const bool kitten = k == n;
        const std::int32_t description = kitten ? kitten_description : rng::random_index(count);
        board[element(width, at.x, at.y)] =
            encode_cell(description, symbol, colour, kitten ? 1 : 0);
    }
}

// An empty cell is painted as a blank of attribute 0, not the grey blank that
// clearing the screen leaves.
void draw_board(std::int32_t width, std::int32_t height, std::span<const std::int32_t> board,
                std::int32_t x_offset, std::int32_t y_offset) {
    for (std::int32_t y = 1; y <= height; ++y) {
        for (std::int32_t x = 1; x <= width; ++x) {
            CellParts parts{};
            const std::int32_t screen_column = x + x_offset;
            const std::int32_t screen_row = y + y_offset;
            if (decode_cell(board[element(width, x, y)], parts) > 0) {
                console::put_cell(screen_column, screen_row, static_cast<char>(parts.symbol),
                                  parts.colour, 0);
            } else {
                console::put_cell(screen_column, screen_row, ' ', 0, 0);
            }
        }
    }
}

}  // namespace board
