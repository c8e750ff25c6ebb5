/*
 * Pins down the packed cell code, the random placing of items, the search for a free cell and the
 * painting of the board. The placing tests seed the generator, run the placing and check the cells
 * written; several then take one more draw and match it against a replay from the same seed, which
 * shows how many draws were used. The order and number of draws are thus part of what is tested,
 * as one draw more or less shifts those after it. Tests that use the shared static board fill it,
 * or have place_items clear it, before they read it.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "random/random.h"

namespace {

using board::Board;
using board::board_columns;
using board::board_rows;
using board::CellParts;

// The kitten is one of these 24, so a complete placing gives 23 ordinary items and the kitten.
constexpr std::int32_t game_items = 24;
constexpr std::int32_t game_descriptions = 200;

Board game_board{};

// Coordinates count from 1 up to and including board_columns and board_rows. The reference lets a
// test plant a code as well as read one.
std::int32_t& cell(Board& b, std::int32_t x, std::int32_t y) {
    return b[static_cast<std::size_t>(board::cell_index(board_columns, x, y))];
}

// The draw that follows the first draws ones from seed; it reseeds, so take
// the draw under test before calling it.
double next_draw_after(std::int32_t seed, std::int32_t draws) {
    // Discards the given number of draws and returns the one after: next_draw_after(1, 9) is the
    // tenth draw from seed 1. Callers compare doubles exactly, which holds because both sides come
    // from the same sequence.
    rng::seed_random(seed);
    for (std::int32_t i = 0; i < draws; ++i) rng::next_random();
    return rng::next_random();
}

struct DecodeCase {
    std::int32_t code;
    CellParts parts;
    const char* reason;
};

// Read from the right, a code is one digit for the kitten, two for the colour, three for the
// symbol and the rest for the description: 57065140 splits into 57, 065, 14 and 0.
constexpr auto decode_cases = std::to_array<DecodeCase>({
    {0, {33, 1, 1, 0}, "an empty cell gives the defaults"},
    {-5, {33, 1, 1, 0}, "so does any code below zero"},
    {57065140, {65, 14, 57, 0}, "description 57, 'A' in colour 14"},
    {1107121, {107, 12, 1, 1}, "the kitten, 'k' in colour 12"},
    {57065141, {65, 14, 1, 1}, "a kitten's description digits are not read"},
    {57065149, {65, 14, 57, 0}, "only a units digit of 1 marks the kitten"},
    {200125150, {125, 15, 200, 0}, "the largest code the game places"},
});

TEST(Board, DecodeCellSplitsTheCode) {
    for (const DecodeCase& c : decode_cases) {
        SCOPED_TRACE(c.reason);
        // The zeros differ from the defaults 33, 1 and 1, so a decode that left these fields
        // unwritten for an empty cell would fail.
        CellParts parts{0, 0, 0, 0};
        EXPECT_EQ(board::decode_cell(c.code, parts), c.code);
        EXPECT_EQ(parts.symbol, c.parts.symbol);
        EXPECT_EQ(parts.colour, c.parts.colour);
        EXPECT_EQ(parts.description_index, c.parts.description_index);
        EXPECT_EQ(parts.kitten, c.parts.kitten);
    }
}

TEST(Board, EncodeCellPacksTheDigits) {
    EXPECT_EQ(board::encode_cell(57, 65, 14, 0), 57065140);
    EXPECT_EQ(board::encode_cell(1, 107, 12, 1), 1107121);
}

TEST(Board, PlaceItemsKeepsItsInvariantsOverManySeeds) {
    for (std::int32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        rng::seed_random(seed * 5231);
        game_board.fill(-7);  // cleared first, whatever was there
        board::place_items(board_columns, board_rows, game_board, game_items, game_descriptions);
        std::int32_t placed = 0;
        std::int32_t kittens = 0;
        for (const std::int32_t code : game_board) {
            if (code == 0) continue;
            // A -7 left over from the fill above would stop the test here.
            ASSERT_GT(code, 0);
            ++placed;
            CellParts parts{};
            board::decode_cell(code, parts);
            ASSERT_TRUE(code % 10 == 0 || code % 10 == 1) << code;
            if (code % 10 == 1) {
                ++kittens;
                // decode_cell reports description 1 for a kitten whatever the digits say, so only
                // the raw code shows what place_items stored.
                EXPECT_EQ(code / 1000000, 1) << "the kitten's code carries description 1";
            }
            EXPECT_GE(parts.colour, 1);
            EXPECT_LE(parts.colour, 15);
            EXPECT_GE(parts.symbol, 33);
            EXPECT_LE(parts.symbol, 125);
            EXPECT_GE(parts.description_index, 1);
            EXPECT_LE(parts.description_index, game_descriptions);
        }
        // Two items put in one cell would leave fewer than 24 nonzero codes, so this also shows
        // that taken cells are passed over.
        EXPECT_EQ(placed, game_items);
        EXPECT_EQ(kittens, 1);
    }
}

// From seed 1 the states are 16807, 282475249, 1622650073, 984943658,
// 1144108930, 470211272, ...: worked by hand through the index rule, the first
// item lies at (1, 4) as symbol 75 in colour 12 with description 107.
TEST(Board, PlaceItemsDrawsCellColourSymbolThenDescription) {
    rng::seed_random(1);
    board::place_items(board_columns, board_rows, game_board, 2, game_descriptions);
    EXPECT_EQ(cell(game_board, 1, 4), 107075120);
    EXPECT_EQ(cell(game_board, 18, 2), 1095111) << "the kitten makes no description draw";
    const double next = rng::next_random();
    // Nine draws were used: five for the first item (two for its cell, then colour, symbol and
    // description) and four for the kitten.
    EXPECT_EQ(next, next_draw_after(1, 9));
}

TEST(Board, PlaceItemsWithOneItemPlacesOnlyTheKitten) {
    rng::seed_random(1);
    board::place_items(board_columns, board_rows, game_board, 1, game_descriptions);
    std::int32_t placed = 0;
    for (const std::int32_t code : game_board) placed += code != 0 ? 1 : 0;
    EXPECT_EQ(placed, 1);
    // The last item placed is the kitten, so a single item is one. The same draws as in the test
    // above give the same cell, symbol 75 and colour 12; only the description and the units digit
    // differ from 107075120.
    EXPECT_EQ(cell(game_board, 1, 4), 1075121);
    const double next = rng::next_random();
    EXPECT_EQ(next, next_draw_after(1, 4));
}

TEST(Board, PlaceItemsWithNoItemsOnlyClears) {
    rng::seed_random(1);
    game_board.fill(3);
    board::place_items(board_columns, board_rows, game_board, 0, game_descriptions);
    for (const std::int32_t code : game_board) ASSERT_EQ(code, 0);
    const double next = rng::next_random();
    EXPECT_EQ(next, next_draw_after(1, 0)) << "nothing was drawn";
}

TEST(Board, PlaceItemsWithOneDescriptionStillDrawsIt) {
    Board with_all{};
    rng::seed_random(4242);
    board::place_items(board_columns, board_rows, with_all, game_items, game_descriptions);
    // The same seed again: if a single description skipped its draw, the second item would read
    // shifted draws and the two boards would part.
    rng::seed_random(4242);
    board::place_items(board_columns, board_rows, game_board, game_items, 1);
    for (std::size_t i = 0; i < game_board.size(); ++i) {
        ASSERT_EQ(game_board[i] != 0, with_all[i] != 0) << "same cells, so same draws";
        if (game_board[i] == 0) continue;
        EXPECT_EQ(game_board[i] / 1000000, 1);
        EXPECT_EQ(game_board[i] % 1000000, with_all[i] % 1000000) << "same symbol and colour";
    }
}

TEST(Board, LockedGeneratorFindsOnlyTheLastCell) {
    game_board.fill(0);
    // Seed 0 locks the generator at the upper end of each range, so each try names the last cell.
    // Once that is taken, no retry finds another, although the rest of the board is empty.
    rng::seed_random(0);
    const board::CellPosition first = board::find_free_cell(board_columns, board_rows, game_board);
    EXPECT_EQ(first.x, board_columns);
    EXPECT_EQ(first.y, board_rows);
    cell(game_board, board_columns, board_rows) = 1033010;
    const board::CellPosition none = board::find_free_cell(board_columns, board_rows, game_board);
    EXPECT_EQ(none.x, -1);
    EXPECT_EQ(none.y, -1);
}

TEST(Board, FullBoardGivesNoCellAfterTwoThousandDraws) {
    game_board.fill(1033010);
    rng::seed_random(77);
    const board::CellPosition none = board::find_free_cell(board_columns, board_rows, game_board);
    EXPECT_EQ(none.x, -1);
    EXPECT_EQ(none.y, -1);
    const double next = rng::next_random();
    // A try takes two draws, column and row, so 2000 draws are 1000 tries.
    EXPECT_EQ(next, next_draw_after(77, 2000));
}

// A failed search stops the placing: the locked generator fills the last
// cell with the first item and then gives up, so there is no kitten.
TEST(Board, PlaceItemsStopsWhenNoFreeCellIsFound) {
    rng::seed_random(0);
    board::place_items(board_columns, board_rows, game_board, game_items, game_descriptions);
    std::int32_t placed = 0;
    for (const std::int32_t code : game_board) placed += code != 0 ? 1 : 0;
    EXPECT_EQ(placed, 1);
    // Description 200, symbol 125 and colour 15 are the tops of their ranges. The units digit is 0
    // because the kitten comes last of the 24.
    EXPECT_EQ(cell(game_board, board_columns, board_rows), 200125150);
    const board::CellPosition robot = board::find_free_cell(board_columns, board_rows, game_board);
    EXPECT_EQ(robot.x, -1) << "the robot's search fails as well";
}

TEST(Board, PlaceItemsOnATooSmallBoardWritesOnlyItsCells) {
    std::array<std::int32_t, 2> tiny{};  // exact size: a stray write is caught by the sanitizer
    rng::seed_random(99);
    // Since the kitten is placed last, a board with too few cells loses the kitten first.
    board::place_items(2, 1, tiny, 3, 5);
    EXPECT_GT(tiny[0], 0);
    EXPECT_GT(tiny[1], 0);
    EXPECT_NE(tiny[0] % 10, 1);
    EXPECT_NE(tiny[1] % 10, 1) << "the kitten came third and found no cell";
}

// On a one-cell board the first item takes 5 draws and the second's search
// 2000 more; placing stops there, so the third item draws nothing.
TEST(Board, PlaceItemsMakesNoDrawsAfterAFailedSearch) {
    std::array<std::int32_t, 1> single{};
    rng::seed_random(31);
    board::place_items(1, 1, single, 3, 5);
    EXPECT_GT(single[0], 0);
    const double next = rng::next_random();
    // Had placing gone on, the third item's search would have used another 2000 draws.
    EXPECT_EQ(next, next_draw_after(31, 5 + 2000));
}

struct ScreenCase {
    std::int32_t x;
    std::int32_t y;
    std::int32_t screen_index;
    const char* reason;
};

// With the offsets -1 and 2 passed to draw_board, cell (x, y) lands on column x - 1, row y + 2:
// (80, 22) gives 24 * 80 + 79 = 1999.
constexpr auto screen_cases = std::to_array<ScreenCase>({
    {1, 1, 3 * 80 + 0, "the first cell lands on column 0, row 3"},
    {board_columns, board_rows, 24 * 80 + 79, "the last cell lands on column 79, row 24"},
    {80, 1, 3 * 80 + 79, "the end of the first board row"},
});

TEST(Board, DrawBoardPaintsCellsBelowTheHeader) {
    console::headless_reset();
    // Gives the whole screen attribute 7, while empty board cells are painted with 0, so the
    // header check at the end can tell untouched rows from painted ones.
    console::clear_screen();
    game_board.fill(0);
    for (const ScreenCase& c : screen_cases) cell(game_board, c.x, c.y) = 57065140;
    cell(game_board, 2, 1) = 1107121;
    board::draw_board(board_columns, board_rows, game_board, -1, 2);
    for (const ScreenCase& c : screen_cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(console::headless_character(c.screen_index), 'A');
        EXPECT_EQ(console::headless_attribute(c.screen_index), 14);
    }
    EXPECT_EQ(console::headless_character(3 * 80 + 1), 'k');
    EXPECT_EQ(console::headless_attribute(3 * 80 + 1), 12);
    EXPECT_EQ(console::headless_character(3 * 80 + 2), ' ') << "an empty cell is a blank";
    EXPECT_EQ(console::headless_attribute(3 * 80 + 2), 0) << "of attribute 0, black on black";
    for (std::int32_t i = 0; i < 3 * 80; ++i) {
        ASSERT_EQ(console::headless_attribute(i), 7) << "the header rows are not painted";
    }
    console::headless_reset();
}

}  // namespace
