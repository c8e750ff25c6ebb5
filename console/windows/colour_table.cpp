/*
 * Builds the PC's colours at compile time, writes them into the game buffer by reading its
 * description, changing the table and setting it back, then rereads the player's buffer to detect
 * a shared table.
 */
#include "console/windows/colour_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "console/facts/vga_colours.h"

namespace console::windows {

namespace {

// The PC's sixteen colours, in the order of the attribute's colour bits.
constexpr auto pc_colours = [] {
    std::array<COLORREF, vga_colour.size()> colours{};
    // Red moves from the top byte to the low one: 0xAA5500 becomes 0x0055AA.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = RGB(vga_colour[i] >> 16, (vga_colour[i] >> 8) & 0xFF, vga_colour[i] & 0xFF);
    return colours;
}();

}  // namespace

void put_pc_colours(CONSOLE_SCREEN_BUFFER_INFOEX& info) {
    std::copy(pc_colours.begin(), pc_colours.end(), std::begin(info.ColorTable));
}

CONSOLE_SCREEN_BUFFER_INFOEX read_colour_table(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    // The call fails unless cbSize is filled in beforehand.
    info.cbSize = sizeof info;
    if (GetConsoleScreenBufferInfoEx(buffer, &info) == 0) info.cbSize = 0;
    return info;
}

bool give_pc_colours(HANDLE game, HANDLE player,
                     const CONSOLE_SCREEN_BUFFER_INFOEX& player_before) {
    CONSOLE_SCREEN_BUFFER_INFOEX info = read_colour_table(game);
    if (info.cbSize == 0) return false;
    put_pc_colours(info);
    // Without the player's earlier table there is nothing to compare: false, though the game's
    // colours are set.
    if (SetConsoleScreenBufferInfoEx(game, &info) == 0 || player_before.cbSize == 0) return false;
    const CONSOLE_SCREEN_BUFFER_INFOEX player_now = read_colour_table(player);
    // A shared table that already held these colours compares equal, and needs no putting back.
    return player_now.cbSize != 0 &&
           !std::equal(std::begin(player_now.ColorTable), std::end(player_now.ColorTable),
                       std::begin(player_before.ColorTable));
}

}  // namespace console::windows
