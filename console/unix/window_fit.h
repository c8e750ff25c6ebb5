// What the game asks of a terminal window too small for its screen, when
// the player asked for that (the menu entry's option): to grow, by
// XTWINOPS's resize (CSI 8 ; rows ; columns t, which xterm and VTE take),
// and at the end to take its old size back. A terminal that does not take
// it ignores it, and the small-window notice shows as ever.
#pragma once

#include <array>
#include <cstdint>

#include "console/unix/capability_text.h"

namespace console::terminal {

// Both requests, each ended by a NUL, with room for any two int sizes.
struct WindowFit {
    std::array<char, 32> grow{};
    std::array<char, 32> back{};
};

// For a window of columns x rows: the pair that asks for the game's 80x25
// (a dimension already large enough keeps its size) and gives the size back,
// pointing into fit. Empty where the window is large enough, or where its
// size is unknown (0).
ModePair window_fit_pair(std::int32_t columns, std::int32_t rows, WindowFit& fit);

}  // namespace console::terminal
