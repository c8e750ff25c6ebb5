// Keystrokes and fixed waits: the only ways the game reads the keyboard and
// lets time pass.
#pragma once

#include <cstdint>

#include "console/facts/pc_keyboard.h"

namespace console {

struct KeyEvent {
    char character;          // 0 for keys without one, such as the arrows
    std::int32_t scan_code;  // PC set 1 make code, sign-extended from its byte
    std::int32_t ctrl;       // 1 when Ctrl came with the key, else 0
};

// Blocks until a key is struck and takes it, oldest first: keys struck while
// the game was busy are returned in the order struck. The screen is brought
// up to date before blocking.
KeyEvent wait_key();

// Whether the player struck the key wait_key last returned while the game
// was hidden (its window too small for the screen, small_window.h). What
// such a key means is the game's to decide.
bool key_unseen();

// Waits ms milliseconds on the time of day, rounded to the nearest advance of
// its clock; 0 returns at once without reading the clock. A wait across
// midnight lasts as long as any other. Keys struck meanwhile stay queued.
void delay_ms(std::uint32_t ms);

}  // namespace console
