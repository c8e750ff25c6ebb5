// How a PC colour shows on a terminal: the Unix side's colour map.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "console/unix/presenter.h"

namespace {

// PC colour bits: 1 blue, 2 green, 4 red, 8 bright. ANSI: 1 red, 2 green, 4
// blue, 8 bright. The map must move each bit to its meaning.
TEST(TerminalColour, ColoursMapByMeaning) {
    std::set<int> used;
    for (int pc = 0; pc < 16; ++pc) {
        const int ansi = console::terminal::terminal_colour[static_cast<std::size_t>(pc)];
        EXPECT_EQ((ansi & 4) != 0, (pc & 1) != 0) << "blue of PC colour " << pc;
        EXPECT_EQ((ansi & 2) != 0, (pc & 2) != 0) << "green of PC colour " << pc;
        EXPECT_EQ((ansi & 1) != 0, (pc & 4) != 0) << "red of PC colour " << pc;
        EXPECT_EQ((ansi & 8) != 0, (pc & 8) != 0) << "brightness of PC colour " << pc;
        used.insert(ansi);
    }
    EXPECT_EQ(used.size(), 16u);
    EXPECT_EQ(console::terminal::terminal_colour[6], 3) << "brown is the terminal's dark yellow";
}

}  // namespace
