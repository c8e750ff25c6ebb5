// What every host does while its window is smaller than the game's 80x25
// screen: the game is hidden behind a notice, and only a quit gets through.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/pc_keyboard.h"

namespace console {

// Shown from the top-left corner in place of the game, the hint on the line
// below, so that each stays whole in a narrow window. The notice says the
// size it sees: "This window is 80x24; the game needs at least 80x25." The
// text stays valid until the next call.
std::string_view small_window_notice(std::int32_t columns, std::int32_t rows);
inline constexpr std::string_view small_window_quit_hint = "Press q to quit.";

// While the notice shows, the game's quit keys end the program as the
// game's own quit does (the host's wait reports host_quit); every other key
// is dropped, so the hidden game neither moves nor answers.
constexpr bool quits_small_window(const BiosKey& key) {
    return is_quit_key(key.scan_code, key.ctrl);
}

}  // namespace console
