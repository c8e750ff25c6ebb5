// What start_console reports: whether the game has its screen and keyboard,
// and why not.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::int32_t console_started = 0;
inline constexpr std::int32_t console_missing = 1;  // input or output is not the player's screen
inline constexpr std::int32_t console_unknown = 2;  // its description cannot be found
inline constexpr std::int32_t console_unaddressable = 3;  // it cannot place its cursor
inline constexpr std::int32_t console_unguarded = 4;      // its restore cannot be secured
inline constexpr std::int32_t console_no_screen = 5;  // it cannot give the game a screen of its own

}  // namespace console
