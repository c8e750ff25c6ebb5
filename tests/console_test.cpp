#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace {

struct CellCase {
    std::int32_t column;
    std::int32_t row;
    std::int32_t index;  // where the character lands; -1 for nowhere
};

constexpr auto cell_cases = std::to_array<CellCase>({
    {79, 0, 79},    // last cell of the title line
    {80, 0, 80},    // one further is the first cell of row 1
    {-1, 1, 79},    // a negative column reaches back into the row above
    {79, 24, 1999}, // the last cell
    {0, 25, -1},    // below the screen
    {-1, 0, -1},    // before the first cell
});

TEST(TextScreen, PutCellChecksOnlyTheLinearIndex) {
    for (const CellCase& c : cell_cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.row);
        console::headless_reset();
        console::clear_screen();
        console::put_cell(c.column, c.row, 'x', 15, 0);
        std::int32_t found = -1;
        for (std::int32_t i = 0; i < 2000; ++i)
            if (console::headless_character(i) == 'x') found = i;
        EXPECT_EQ(found, c.index);
    }
}

}  // namespace
