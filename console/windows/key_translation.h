// Turns a console key event into the keystroke the PC keyboard BIOS would
// have queued. Plain C++: the event's fields are handed in as numbers.
#pragma once

#include <cstdint>

#include "console/facts/pc_keyboard.h"

namespace console::windows {

// The fields of a KEY_EVENT_RECORD that matter here.
struct ConsoleKey {
    bool key_down;
    std::uint16_t virtual_key;    // wVirtualKeyCode
    std::uint16_t scan_code;      // wVirtualScanCode
    char16_t character;           // uChar.UnicodeChar, 0 for keys without one
    std::uint32_t control_state;  // dwControlKeyState
};

// dwControlKeyState bits, as the console API defines them.
inline constexpr std::uint32_t right_alt_pressed = 0x0001;
inline constexpr std::uint32_t left_alt_pressed = 0x0002;
inline constexpr std::uint32_t right_ctrl_pressed = 0x0004;
inline constexpr std::uint32_t left_ctrl_pressed = 0x0008;
inline constexpr std::uint32_t enhanced_key = 0x0100;

// Whether the event gives a keystroke, and which. Key releases and the
// modifier and lock keys on their own give none, as on the PC. The character
// is the CP437 byte of the key's character (0 when there is none or the PC
// has no such character), 0 with Alt held, so that Alt-Y answers nothing;
// AltGr (right Alt with left Ctrl) types its character without Ctrl. The
// scan code is the low byte of wVirtualScanCode. Ctrl-Break gives character
// 0 and scan code 0, as on the PC.
bool translate_key(const ConsoleKey& key, BiosKey& keystroke);

}  // namespace console::windows
