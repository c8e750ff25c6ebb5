// The PC keyboard as the keyboard BIOS reports it: keystrokes of character
// and scan code (US layout, set 1 make codes), and the keys the game acts on.
#pragma once

#include <cstdint>

namespace console {

// One keystroke as the keyboard BIOS hands it over, with the Ctrl state that
// came with it (a terminal reports modifiers with the key, not separately).
struct BiosKey {
    std::uint8_t character;
    std::uint8_t scan_code;
    bool ctrl;
};

// In the shift flags (INT 16h AH=02h): a Ctrl key is down.
inline constexpr std::uint8_t shift_flag_ctrl = 0x04;

inline constexpr std::int32_t scan_up = 0x48;
inline constexpr std::int32_t scan_down = 0x50;
inline constexpr std::int32_t scan_left = 0x4B;
inline constexpr std::int32_t scan_right = 0x4D;
inline constexpr std::int32_t scan_q = 0x10;
inline constexpr std::int32_t scan_c = 0x2E;

// The game's quit: q with or without any modifier, or Ctrl-C.
constexpr bool is_quit_key(std::int32_t scan_code, bool ctrl) {
    return scan_code == scan_q || (ctrl && scan_code == scan_c);
}

}  // namespace console
