// The PC keystroke behind a browser's keyboard event: the physical key
// (KeyboardEvent.code) gives the scan code of the US keyboard, set 1, and the
// character comes from the key's text and the modifiers, as the BIOS has it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/pc_keyboard.h"

namespace console::web {

struct KeyCode {
    std::string_view code;  // KeyboardEvent.code
    std::uint8_t scan_code;
};

// clang-format off
// Every key that puts a keystroke in the BIOS buffer. Shift, Ctrl, Alt and
// the lock keys only change the others, so they are not here. The gray keys
// (arrows, Home, Insert, keypad Enter and /) give the scan code of their
// keypad twin, as the BIOS read key reports them.
inline constexpr auto key_codes = std::to_array<KeyCode>({
    {"Escape", 0x01},
    {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05}, {"Digit5", 0x06},
    {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A}, {"Digit0", 0x0B},
    {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14},
    {"KeyY", 0x15}, {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19},
    {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"KeyA", 0x1E}, {"KeyS", 0x1F}, {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22},
    {"KeyH", 0x23}, {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26},
    {"Semicolon", 0x27}, {"Quote", 0x28}, {"Backquote", 0x29}, {"Backslash", 0x2B},
    {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F}, {"KeyB", 0x30},
    {"KeyN", 0x31}, {"KeyM", 0x32}, {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35},
    {"NumpadMultiply", 0x37}, {"Space", 0x39},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"F11", 0x57}, {"F12", 0x58},
    {"NumpadEnter", 0x1C}, {"NumpadDivide", 0x35},
    {"Home", 0x47}, {"ArrowUp", 0x48}, {"PageUp", 0x49}, {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D}, {"End", 0x4F}, {"ArrowDown", 0x50}, {"PageDown", 0x51},
    {"Insert", 0x52}, {"Delete", 0x53},
});
// clang-format on
static_assert(key_codes.size() == 91, "the US keyboard without its shift and lock keys");
static_assert(
    [] {
        for (std::size_t i = 0; i < key_codes.size(); ++i)
            for (std::size_t j = i + 1; j < key_codes.size(); ++j)
                if (key_codes[i].code == key_codes[j].code) return false;
        return true;
    }(),
    "each key once");

// The scan code of a KeyboardEvent.code, 0 when the PC keyboard has no such
// key (or only a shift or lock key).
std::uint8_t scan_code_of(std::string_view code);

// What came with the event besides the physical key.
struct KeyDetails {
    char32_t text;  // KeyboardEvent.key when it is one character, else 0
    bool ctrl;
    bool alt;  // Alt or Meta
};

// The keystroke the BIOS would hand over. Alt gives character 0; Ctrl and a
// letter its control code (Ctrl-C is 3); Enter, Backspace, Tab and Esc their
// ASCII codes; a character beyond ASCII its CP437 byte, 0 when CP437 has none;
// keys without text (arrows, F-keys) character 0.
BiosKey bios_key_of(std::uint8_t scan_code, KeyDetails details);

}  // namespace console::web
