// The VGA colours: the one table the terminal's exact colours and the
// Windows console's palette are built from, and the colours the web page's
// style sheet gives each cell.
#include "console/facts/vga_colours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A lit component is 0xAA; the bright half adds 0x55 to all three, and brown
// is dark yellow with its green halved.
TEST(VgaColours, FollowTheBitsOfTheAttribute) {
    for (std::uint32_t pc = 0; pc < 16; ++pc) {
        const std::uint32_t bright = pc >= 8 ? 0x55 : 0;
        std::uint32_t red = (pc & 4) != 0 ? 0xAA : 0;
        std::uint32_t green = (pc & 2) != 0 ? 0xAA : 0;
        const std::uint32_t blue = ((pc & 1) != 0 ? 0xAA : 0) + bright;
        if (pc == 6) green = 0x55;
        red += bright;
        green += bright;
        EXPECT_EQ(console::vga_colour[pc], red << 16 | green << 8 | blue) << "PC colour " << pc;
    }
}

TEST(VgaColours, TheWebPageShowsTheSame) {
    std::ifstream file(QBD_SOURCE_DIR "/console/web/index.html");
    const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(page.empty());
    for (std::size_t pc = 0; pc < 16; ++pc) {
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "%06X", static_cast<unsigned>(console::vga_colour[pc]));
        const std::string n = std::to_string(pc);
        EXPECT_NE(page.find(".f" + n + " { color: #" + rgb + "; }"), std::string::npos) << pc;
        EXPECT_NE(page.find(".b" + n + " { background: #" + rgb + "; }"), std::string::npos) << pc;
    }
}

}  // namespace
