// What the game hands the console as it starts it: the player's choices, and
// the facts of the game that a host shows beside the 80x25 cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/colour_choice.h"
#include "console/video_cells.h"

namespace console {

struct ConsoleStart {
    ColourChoice colours = ColourChoice::automatic;
    // The game's keys, for a host that names them below the screen; the
    // host adds keys of its own (a terminal's Ctrl-Z). Static text.
    std::string_view keys_line;
    // Columns 0 to this of the top two rows hold the game's text; the rest
    // hold the found animation, which a screen reader is not told.
    std::int32_t text_columns = screen_columns;
};

}  // namespace console
