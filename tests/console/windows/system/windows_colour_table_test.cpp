// The colour table the game's screen buffer is handed: the PC's sixteen
// colours as COLORREFs, whatever a console reads back afterwards (wine's
// may give back the table it began with).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "console/windows/colour_table.h"

namespace {

struct ColourCase {
    int pc_colour;
    COLORREF handed;  // 0x00BBGGRR
    const char* name;
};

constexpr auto colour_cases = std::to_array<ColourCase>({
    {0, 0x000000, "black"},
    {1, 0xAA0000, "blue: the high byte"},
    {2, 0x00AA00, "green"},
    {3, 0xAAAA00, "cyan"},
    {4, 0x0000AA, "red: the low byte"},
    {5, 0xAA00AA, "magenta"},
    {6, 0x0055AA, "brown: green halved, not dark yellow"},
    {7, 0xAAAAAA, "grey"},
    {8, 0x555555, "dark grey"},
    {9, 0xFF5555, "bright blue"},
    {10, 0x55FF55, "bright green"},
    {11, 0xFFFF55, "bright cyan"},
    {12, 0x5555FF, "bright red"},
    {13, 0xFF55FF, "bright magenta"},
    {14, 0x55FFFF, "yellow"},
    {15, 0xFFFFFF, "white"},
});

TEST(WindowsColourTable, HandsTheConsoleTheVgaColoursEntryByEntry) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    info.wAttributes = 0x1E;
    std::fill(std::begin(info.ColorTable), std::end(info.ColorTable), COLORREF{0x123456});
    console::windows::put_pc_colours(info);
    ASSERT_EQ(std::size(info.ColorTable), colour_cases.size());
    for (const ColourCase& c : colour_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.ColorTable[c.pc_colour], c.handed);
    }
    EXPECT_EQ(info.cbSize, sizeof info);
    EXPECT_EQ(info.wAttributes, 0x1E) << "only the colour table changes";
}

}  // namespace
