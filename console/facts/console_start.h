// What the game hands the console as it starts it: the player's choices, the
// facts of the game that a host shows beside the 80x25 cells, and the game's
// word on a key struck while a host hides it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/facts/colour_choice.h"
#include "console/facts/pc_keyboard.h"
#include "console/facts/video_cells.h"

namespace console {

// The game's word on a key the player struck while the host hid the game
// behind its small-window notice (small_window.h), called as the key
// arrives, in whatever wait (a delay's too): it may end the program. A key
// it returns from is queued all the same, marked unseen.
using UnseenKeyTaker = void (*)(const BiosKey& key);

struct ConsoleStart {
    ColourChoice colours = ColourChoice::automatic;
    // The game's keys, for a host that names them below the screen; the
    // host adds keys of its own (a terminal's Ctrl-Z). Static text.
    std::string_view keys_line;
    // How to quit, for a host that hides the game behind its small-window
    // notice: the line below the notice. Static text.
    std::string_view quit_hint;
    // Columns 0 to this of the top two rows hold the game's text; the rest
    // hold the found animation, which a screen reader is not told.
    std::int32_t text_columns = screen_columns;
    // For a host that can hide the game; nullptr: unseen keys are only queued.
    UnseenKeyTaker take_unseen_key = nullptr;
    // Asked by the player (a menu entry's option): a window smaller than the
    // game's screen is asked to grow to it, and given its size back at the
    // end, where the host can ask for that.
    bool fit_window = false;
};

}  // namespace console
