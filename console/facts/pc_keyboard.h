// The PC keyboard as the keyboard BIOS reports it: keystrokes of character
// and scan code (US layout, set 1 make codes), the codes Ctrl gives, and the
// keys the game acts on. Every host's key table takes its codes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// The keys without a character of their own, and the few with one that
// the game or a host names. The gray keys give the code of their keypad
// twin, as the BIOS read key reports them.
inline constexpr std::uint8_t scan_escape = 0x01;
inline constexpr std::uint8_t scan_2 = 0x03;
inline constexpr std::uint8_t scan_6 = 0x07;
inline constexpr std::uint8_t scan_minus = 0x0C;
inline constexpr std::uint8_t scan_backspace = 0x0E;
inline constexpr std::uint8_t scan_tab = 0x0F;
inline constexpr std::uint8_t scan_q = 0x10;
inline constexpr std::uint8_t scan_left_bracket = 0x1A;
inline constexpr std::uint8_t scan_right_bracket = 0x1B;
inline constexpr std::uint8_t scan_enter = 0x1C;
inline constexpr std::uint8_t scan_backslash = 0x2B;
inline constexpr std::uint8_t scan_c = 0x2E;
inline constexpr std::uint8_t scan_slash = 0x35;
inline constexpr std::uint8_t scan_keypad_star = 0x37;
inline constexpr std::uint8_t scan_space = 0x39;
inline constexpr std::uint8_t scan_f1 = 0x3B;    // F2 to F10 follow on
inline constexpr std::uint8_t scan_home = 0x47;  // keypad 7
inline constexpr std::uint8_t scan_up = 0x48;    // keypad 8
inline constexpr std::uint8_t scan_page_up = 0x49;
inline constexpr std::uint8_t scan_keypad_minus = 0x4A;
inline constexpr std::uint8_t scan_left = 0x4B;
inline constexpr std::uint8_t scan_keypad_centre = 0x4C;  // keypad 5
inline constexpr std::uint8_t scan_right = 0x4D;
inline constexpr std::uint8_t scan_keypad_plus = 0x4E;
inline constexpr std::uint8_t scan_end = 0x4F;
inline constexpr std::uint8_t scan_down = 0x50;
inline constexpr std::uint8_t scan_page_down = 0x51;
inline constexpr std::uint8_t scan_insert = 0x52;
inline constexpr std::uint8_t scan_delete = 0x53;
inline constexpr std::uint8_t scan_intl_backslash = 0x56;  // the 102nd key
inline constexpr std::uint8_t scan_f11 = 0x57;
inline constexpr std::uint8_t scan_f12 = 0x58;

constexpr std::uint8_t scan_f(std::int32_t number) {  // F1..F12
    return static_cast<std::uint8_t>(number <= 10 ? scan_f1 + number - 1 : scan_f11 + number - 11);
}

// The US keyboard, row by row, plain and shifted, with the scan code of each
// row's first key; the codes run on along a row.
struct KeyRow {
    std::string_view plain;
    std::string_view shifted;
    std::uint8_t first_scan_code;
};

inline constexpr auto us_key_rows = std::to_array<KeyRow>({
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", scan_backslash},
    {" ", " ", scan_space},
});

// The scan code of each ASCII character's key, 0 where none types it.
inline constexpr std::array<std::uint8_t, 128> ascii_scan_codes = [] {
    std::array<std::uint8_t, 128> codes{};
    for (const KeyRow& row : us_key_rows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(row.first_scan_code + i);
            codes[static_cast<std::size_t>(row.plain[i])] = code;
            codes[static_cast<std::size_t>(row.shifted[i])] = code;
        }
    }
    return codes;
}();

constexpr std::uint8_t scan_code_of_character(char character) {
    const auto byte = static_cast<std::uint8_t>(character);
    return byte < ascii_scan_codes.size() ? ascii_scan_codes[byte] : 0;
}

// Ctrl and a letter give the letter's control code (Ctrl-C is 3). These are
// the other keys that give one with Ctrl, with the code they give.
struct ControlKey {
    std::uint8_t character;
    std::uint8_t scan_code;
};

inline constexpr auto ctrl_punctuation = std::to_array<ControlKey>({
    {0x00, scan_2},              // Ctrl-@
    {0x1B, scan_left_bracket},   // Ctrl-[
    {0x1C, scan_backslash},      // Ctrl-backslash
    {0x1D, scan_right_bracket},  // Ctrl-]
    {0x1E, scan_6},              // Ctrl-^
    {0x1F, scan_minus},          // Ctrl-_
});

// What Enter and Backspace give with Ctrl.
inline constexpr std::uint8_t ctrl_enter_character = 10;
inline constexpr std::uint8_t ctrl_backspace_character = 127;

// What a key gives with Ctrl, from its scan code and the character it types
// without: a letter's control code (whichever key types the letter), then
// Enter's, Backspace's, Esc's and those of ctrl_punctuation; -1 for a key
// that gives no character with Ctrl.
constexpr std::int32_t ctrl_character(std::uint8_t scan_code, std::uint8_t character) {
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))
        return character & 0x1F;
    if (scan_code == scan_enter) return ctrl_enter_character;
    if (scan_code == scan_backspace) return ctrl_backspace_character;
    if (scan_code == scan_escape) return 0x1B;
    for (const ControlKey& control : ctrl_punctuation)
        if (control.scan_code == scan_code) return control.character;
    return -1;
}

}  // namespace console
