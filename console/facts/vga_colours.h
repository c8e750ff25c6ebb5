// The 16 colours of the PC's VGA text mode as 0xRRGGBB, in the PC's own
// order: every edition that can show exact colours shows these.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// The dark half is 0xAA of each lit component, the bright half adds 0x55 to
// every component; brown is dark yellow with its green halved.
inline constexpr auto vga_colour = std::to_array<std::uint32_t>({
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,  // black blue green cyan
    0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // red magenta brown grey
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,  // dark grey, bright blue green cyan
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // bright red magenta, yellow, white
});
static_assert(vga_colour.size() == 16, "one entry per PC colour");

}  // namespace console
