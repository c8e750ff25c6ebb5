// What the Windows console side writes at a wait: the rectangles of changed
// cells for the frames the game makes (a step, a description, a new board),
// checked on the headless screen without a console.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "console/contract/pc_services.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "console/windows/cell_diff.h"
#include "game/play.h"
#include "random/random.h"

namespace {

using console::windows::CellDiff;
using console::windows::CellRectangle;
using console::windows::diff_cells;

using Frame = std::array<std::uint8_t, console::video_bytes>;

Frame frame_now() {
    Frame frame{};
    std::copy(console::video_memory().begin(), console::video_memory().end(), frame.begin());
    return frame;
}

CellDiff diff_since(const Frame& shown) {
    return diff_cells(shown, console::video_memory());
}

bool inside(const CellRectangle& r, std::int32_t column, std::int32_t row) {
    return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
}

// Every changed cell lies in exactly one rectangle, the rectangles lie on the
// screen, and cells counts what they hold.
void expect_covers_changes(const Frame& shown, const CellDiff& diff) {
    ASSERT_LE(diff.count, console::windows::most_rectangles);
    std::int32_t cells = 0;
    for (std::int32_t i = 0; i < diff.count; ++i) {
        const CellRectangle& r = diff.rectangles[static_cast<std::size_t>(i)];
        EXPECT_TRUE(r.left >= 0 && r.left <= r.right && r.right < 80) << i;
        EXPECT_TRUE(r.top >= 0 && r.top <= r.bottom && r.bottom < 25) << i;
        cells += (r.right - r.left + 1) * (r.bottom - r.top + 1);
    }
    EXPECT_EQ(diff.cells, cells);
    const auto video = console::video_memory();
    for (std::int32_t row = 0; row < 25; ++row) {
        for (std::int32_t column = 0; column < 80; ++column) {
            const auto at = static_cast<std::size_t>(2 * (row * 80 + column));
            std::int32_t holders = 0;
            for (std::int32_t i = 0; i < diff.count; ++i)
                holders += inside(diff.rectangles[static_cast<std::size_t>(i)], column, row);
            EXPECT_LE(holders, 1) << "rectangles overlap at " << column << "," << row;
            if (shown[at] != video[at] || shown[at + 1] != video[at + 1]) {
                EXPECT_EQ(holders, 1) << "changed cell " << column << "," << row << " left out";
            }
        }
    }
}

class CellDiffTest : public testing::Test {
  protected:
    void SetUp() override {
        console::headless_reset();
        console::clear_screen();
        for (std::int32_t i = 1; i <= 200; ++i) {
            std::string text = "description " + std::to_string(i);
            text.resize(72, ' ');
            text.copy(game::item_table()[static_cast<std::size_t>(i - 1)].data(), 72);
        }
    }
};

TEST_F(CellDiffTest, NothingChangedWritesNothing) {
    const Frame shown = frame_now();
    EXPECT_EQ(diff_since(shown).count, 0);
    console::put_cell(5, 5, ' ', 7, 0);  // what the cell already holds
    EXPECT_EQ(diff_since(shown).count, 0);
    console::put_cell(5, 5, ' ', 7, 1);  // a new background is a change
    EXPECT_EQ(diff_since(shown).count, 1);
}

// The robot's step on a blank message line, painted as the play loop does:
// erased, then repainted one cell on.
TEST_F(CellDiffTest, StepIsOneSmallRectangle) {
    struct StepCase {
        std::int32_t column, row, to_column, to_row;
        CellRectangle expected;
        const char* reason;
    };
    for (const StepCase& c : {
             StepCase{10, 5, 11, 5, {10, 5, 11, 5}, "right: two cells of one row"},
             StepCase{10, 5, 9, 5, {9, 5, 10, 5}, "left"},
             StepCase{40, 12, 40, 11, {40, 11, 40, 12}, "up: two cells of one column"},
             StepCase{0, 24, 0, 23, {0, 23, 0, 24}, "up from the bottom left corner"},
         }) {
        SCOPED_TRACE(c.reason);
        console::clear_screen();
        console::put_cell(c.column, c.row, '#', 7, 0);
        const Frame shown = frame_now();
        console::put_cell(c.column, c.row, ' ', 0, 0);
        console::put_cell(c.to_column, c.to_row, '#', 7, 0);
        const CellDiff diff = diff_since(shown);
        ASSERT_EQ(diff.count, 1);
        EXPECT_EQ(diff.rectangles[0], c.expected);
        EXPECT_EQ(diff.cells, 2);
    }
}

// A description goes out as the one row, from its first changed cell to its
// last; the blanks it ends with were blank already.
TEST_F(CellDiffTest, DescriptionIsItsRow) {
    const Frame shown = frame_now();
    std::string text = "A teacup that remembers every storm.";
    text.resize(72, ' ');
    console::print_text(0, 1, text, 7, 0);
    const CellDiff diff = diff_since(shown);
    ASSERT_EQ(diff.count, 1);
    EXPECT_EQ(diff.rectangles[0], (CellRectangle{0, 1, 35, 1}));
    EXPECT_EQ(diff.cells, 36);
    expect_covers_changes(shown, diff);
}

// A step away from an item blanks the description too: far apart, the two
// changes go out as two writes rather than one block of the rows between.
TEST_F(CellDiffTest, StepAfterADescriptionIsTwoRectangles) {
    console::print_text(0, 1, "A lamp with opinions.", 7, 0);
    console::put_cell(30, 20, '#', 7, 0);
    const Frame shown = frame_now();
    console::print_text(0, 1, std::string(72, ' '), 7, 0);
    console::put_cell(30, 20, ' ', 0, 0);
    console::put_cell(31, 20, '#', 7, 0);
    const CellDiff diff = diff_since(shown);
    ASSERT_EQ(diff.count, 2);
    EXPECT_EQ(diff.rectangles[0], (CellRectangle{0, 1, 20, 1}));
    EXPECT_EQ(diff.rectangles[1], (CellRectangle{30, 20, 31, 20}));
    EXPECT_EQ(diff.cells, 21 + 2);
}

// A new board changes cells all over the board: a few writes, every change
// in, the unchanged rows above and the board's empty edges left out.
TEST_F(CellDiffTest, NewBoardIsAFewLargeRectangles) {
    rng::seed_random(4242);
    ASSERT_EQ(game::set_up_game(), game::SetUp::ready);
    const Frame shown = frame_now();
    ASSERT_EQ(game::set_up_game(), game::SetUp::ready);
    const CellDiff diff = diff_since(shown);
    EXPECT_GE(diff.count, 1);
    expect_covers_changes(shown, diff);
    EXPECT_LT(diff.cells, 80 * 22);  // the title and separator stay, and so do empty rows
}

// Scattered changes of every kind: the rules hold for each.
TEST_F(CellDiffTest, AnyChangesAreCoveredByAtMostFourRectangles) {
    std::mt19937 generator(20261223);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Frame shown = frame_now();
        const int changes = 1 + round % 40;
        for (int i = 0; i < changes; ++i) {
            const auto index = static_cast<std::int32_t>(generator() % 2000);
            console::put_cell(index, 0, static_cast<char>('a' + generator() % 26),
                              static_cast<std::int32_t>(generator() % 16), 0);
        }
        expect_covers_changes(shown, diff_since(shown));
        if (HasFailure()) return;
    }
}

}  // namespace
