// What start_terminal reports: whether the game has its screen and keyboard,
// and why not.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::int32_t terminal_started = 0;
inline constexpr std::int32_t terminal_missing = 1;        // input or output is not a terminal
inline constexpr std::int32_t terminal_unknown = 2;        // its description cannot be found
inline constexpr std::int32_t terminal_unaddressable = 3;  // it cannot place its cursor
inline constexpr std::int32_t terminal_unguarded = 4;      // its restore cannot be secured
inline constexpr std::int32_t terminal_no_screen =
    5;  // it cannot give the game a screen of its own

}  // namespace console
