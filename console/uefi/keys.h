// Turns a key as UEFI's Simple Text Input Ex protocol reports it into the
// keystroke the PC keyboard BIOS would have queued. Plain C++: the key's
// fields are handed in as numbers, so it is tested on any machine.
#pragma once

#include <cstdint>

#include "console/facts/pc_keyboard.h"

namespace console::uefi {

// UEFI's scan codes for the keys without a character.
inline constexpr std::uint16_t efi_scan_up = 0x01;
inline constexpr std::uint16_t efi_scan_down = 0x02;
inline constexpr std::uint16_t efi_scan_right = 0x03;
inline constexpr std::uint16_t efi_scan_left = 0x04;
inline constexpr std::uint16_t efi_scan_home = 0x05;
inline constexpr std::uint16_t efi_scan_end = 0x06;
inline constexpr std::uint16_t efi_scan_insert = 0x07;
inline constexpr std::uint16_t efi_scan_delete = 0x08;
inline constexpr std::uint16_t efi_scan_page_up = 0x09;
inline constexpr std::uint16_t efi_scan_page_down = 0x0A;
inline constexpr std::uint16_t efi_scan_f1 = 0x0B;  // F2 to F10 follow on
inline constexpr std::uint16_t efi_scan_f11 = 0x15;
inline constexpr std::uint16_t efi_scan_f12 = 0x16;
inline constexpr std::uint16_t efi_scan_escape = 0x17;

// The shift state, which counts only with its top bit set: a firmware that
// cannot tell the modifiers leaves it clear.
inline constexpr std::uint32_t shift_state_valid = 0x80000000;
inline constexpr std::uint32_t right_shift_pressed = 0x01;
inline constexpr std::uint32_t left_shift_pressed = 0x02;
inline constexpr std::uint32_t right_control_pressed = 0x04;
inline constexpr std::uint32_t left_control_pressed = 0x08;
inline constexpr std::uint32_t right_alt_pressed = 0x10;
inline constexpr std::uint32_t left_alt_pressed = 0x20;

// The fields of an EFI_KEY_DATA that matter here.
struct FirmwareKey {
    std::uint16_t scan_code;
    char16_t character;  // UnicodeChar, 0 for a key without one
    std::uint32_t shift_state;
};

// Whether the key gives a keystroke, and which: the arrows, Home, End, Page
// Up and Down, Insert and Delete give their keypad key's scan code and no
// character, as the BIOS read key reports the gray keys; F1 to F12 and Esc
// their own. A character gives its CP437 byte with the scan code of the US
// key that types it; a control character (Ctrl-C is 3, Enter 13) the key it
// comes from. With Ctrl a letter gives its control code, whichever way the
// firmware reports it; with Alt the character is 0, so that Alt-Y answers
// nothing. A key with neither (a modifier alone, a key the PC has no
// character for) gives none.
bool translate_key(const FirmwareKey& key, BiosKey& keystroke);

}  // namespace console::uefi
