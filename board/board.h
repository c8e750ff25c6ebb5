// The play field: a grid of packed cell codes, placing the items with the
// kitten last, finding free cells, decoding cells and painting the grid.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace board {

inline constexpr std::int32_t board_columns = 80;
inline constexpr std::int32_t board_rows = 22;

// W x H cell codes, 1-based, the column index varying fastest: cell (x, y) is
// element (x - 1) + (y - 1) * W. 0 is an empty cell; placed codes are > 0.
using Board = std::array<std::int32_t, board_columns * board_rows>;

struct CellParts {
    std::int32_t symbol;             // character code on the board, 33..125 when placed
    std::int32_t colour;             // foreground colour, 1..15 when placed
    std::int32_t description_index;  // ItemTable entry; 1 for the kitten
    std::int32_t kitten;             // 1 for the kitten, else 0
};

struct CellPosition {
    std::int32_t x;  // board column, 1..W; -1 when none was found
    std::int32_t y;  // board row, 1..H; -1 when none was found
};

// Element index of cell (x, y) on a board W wide.
constexpr std::int32_t cell_index(std::int32_t width, std::int32_t x, std::int32_t y) {
    return (x - 1) + (y - 1) * width;
}

// description index * 1000000 + symbol * 1000 + colour * 10 + kitten flag.
std::int32_t encode_cell(std::int32_t description_index, std::int32_t symbol, std::int32_t colour,
                         std::int32_t kitten);

// Returns code. For code > 0, parts gets colour (code / 10) mod 100, symbol
// (code / 1000) mod 1000, and either kitten 1 with description index 1 (units
// digit 1) or kitten 0 with description index code / 1000000. For code <= 0
// parts gets symbol 33, colour 1, description index 1, kitten 0.
std::int32_t decode_cell(std::int32_t code, CellParts& parts);

// Up to 1000 tries of x = random_index(W), then y = random_index(H), two draws
// a try; the first empty cell met, or (-1, -1) when every try met an occupied
// one (2000 draws). board must hold W * H cells; it is only read.
CellPosition find_free_cell(std::int32_t width, std::int32_t height,
                            std::span<const std::int32_t> board);

// Clears the W * H cells and places n items, the last one the kitten. Each
// item draws, in this order: its cell (find_free_cell), colour 1..15, symbol
// 33..125, and (not the kitten) a description index 1..count, drawn even when
// count is 1. n <= 0 leaves the board cleared.
// When find_free_cell reports (-1, -1) placing stops there: nothing is stored
// for that item, no further draws are made and the items after it, the kitten
// included, are not placed. A board without the kitten thus tells the caller
// the generator could not fill it (only a locked generator gets there).
void place_items(std::int32_t width, std::int32_t height, std::span<std::int32_t> board,
                 std::int32_t n, std::int32_t count);

// Paints every cell through put_cell, row by row from the top, each row from
// the left: an item as its symbol in its colour on black, an empty cell as a
// blank of attribute 0; cell (x, y) at screen column x + x_offset, row
// y + y_offset. Only the low byte of a symbol is painted, as a PC screen cell
// holds one byte (symbols above 255 come only from codes place_items never
// stores).
void draw_board(std::int32_t width, std::int32_t height, std::span<const std::int32_t> board,
                std::int32_t x_offset, std::int32_t y_offset);

}  // namespace board
