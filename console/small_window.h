// What every back end does while its window is smaller than the game's 80x25
// screen: the game is hidden behind a notice, and only a quit gets through.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_services.h"

namespace console {

// Shown from the top-left corner in place of the game, the hint on the line
// below, so that each stays whole in a narrow window. The notice says the
// size it sees: "This window is 80x24; the game needs at least 80x25." The
// text stays valid until the next call.
std::string_view small_window_notice(std::int32_t columns, std::int32_t rows);
inline constexpr std::string_view small_window_quit_hint = "Press q to quit.";

// While the notice shows, q in any case (with any modifier, as in play) and
// Ctrl-C end the program as the game's own quit does; every other key is
// dropped, so the hidden game neither moves nor answers.
constexpr bool quits_small_window(const BiosKey& key) {
    return key.scan_code == scan_q || (key.ctrl && key.scan_code == scan_c);
}

// A quit while the notice hides the game, which cannot see the key: the end
// the game's own quit makes. The back end's stop_terminal puts the screen
// back, the break handlers are given back, and the program ends with status
// 0. Called by the back end as it takes the key.
[[noreturn]] void quit_from_small_window();

}  // namespace console
