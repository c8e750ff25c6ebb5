#include "console/unix/window_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::terminal::ModePair;
using console::terminal::window_fit_pair;
using console::terminal::WindowFit;

struct FitCase {
    int columns;
    int rows;
    const char* grow;  // nullptr: nothing asked
    const char* back;
};

// Only what is too small grows; a size the terminal does not know is no
// small one.
const std::vector<FitCase> fit_cases = {
    {80, 24, "\033[8;25;80t", "\033[8;24;80t"},
    {79, 25, "\033[8;25;80t", "\033[8;25;79t"},
    {100, 20, "\033[8;25;100t", "\033[8;20;100t"},
    {40, 50, "\033[8;50;80t", "\033[8;50;40t"},
    {1, 1, "\033[8;25;80t", "\033[8;1;1t"},
    {999, 999, nullptr, nullptr},
    {80, 25, nullptr, nullptr},
    {120, 40, nullptr, nullptr},
    {0, 0, nullptr, nullptr},
    {0, 24, nullptr, nullptr},
    {80, 0, nullptr, nullptr},
};

TEST(WindowFit, AsksForWhatIsTooSmallAndGivesTheOldSizeBack) {
    for (const FitCase& c : fit_cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        WindowFit fit;
        const ModePair pair = window_fit_pair(c.columns, c.rows, fit);
        if (c.grow == nullptr) {
            EXPECT_EQ(pair.on, nullptr);
            EXPECT_EQ(pair.off, nullptr);
            continue;
        }
        ASSERT_NE(pair.on, nullptr);
        ASSERT_NE(pair.off, nullptr);
        EXPECT_STREQ(pair.on, c.grow);
        EXPECT_STREQ(pair.off, c.back);
    }
}

// The largest size a terminal can report still fits the buffers whole.
TEST(WindowFit, TheLargestSizesFitTheRequests) {
    WindowFit fit;
    const ModePair pair = window_fit_pair(65535, 1, fit);
    EXPECT_STREQ(pair.on, "\033[8;25;65535t");
    EXPECT_STREQ(pair.off, "\033[8;1;65535t");
}

}  // namespace
