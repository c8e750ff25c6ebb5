// What every host shows while its window is smaller than the game's 80x25
// screen: the game is hidden behind a notice. The keys struck meanwhile go
// to the game marked as unseen (host.h), and the game decides what they mean.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Shown from the top-left corner in place of the game, the game's quit hint
// (ConsoleStart) on the line below, so that each stays whole in a narrow
// window. The notice says the size it sees: "This window is 80x24; the game
// needs at least 80x25." The text stays valid until the next call.
std::string_view small_window_notice(std::int32_t columns, std::int32_t rows);

}  // namespace console
