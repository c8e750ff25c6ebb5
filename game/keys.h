// The game's keys: which of them quits, how the game names them to the
// player, and the one way the game takes a key.
#pragma once

#include <string_view>

#include "console/face/keyboard.h"
#include "console/facts/pc_keyboard.h"

namespace game {

// The game's quit: q with or without any modifier, or Ctrl-C.
constexpr bool is_quit_key(const console::KeyEvent& key) {
    return key.scan_code == console::scan_q || (key.ctrl == 1 && key.scan_code == console::scan_c);
}

// The keys as a host names them below a larger window's screen, and how to
// quit as it says below its notice that the window is too small.
inline constexpr std::string_view keys_line = "arrows move   q quits";
inline constexpr std::string_view quit_hint = "Press q to quit.";

// For the console, handed over at start (ConsoleStart): called with each key
// struck while the host hides the game behind its small-window notice, as
// the key arrives, in any wait (the found animation's too). A quit key ends
// the program at once, as the game's own quit does; any other is left to
// wait_player_key, which drops it.
void take_unseen_key(const console::BiosKey& key);

// wait_key for a game the player sees: keys struck while the host hid the
// game are dropped, so that the hidden game neither moves nor answers. A
// hidden quit key has ended the program before (take_unseen_key).
console::KeyEvent wait_player_key();

}  // namespace game
