// The PC keystroke behind a browser's keyboard event: the physical key
// (KeyboardEvent.code) gives the scan code of the US keyboard, set 1, and the
// character comes from the key's text and the modifiers, as the BIOS has it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/facts/pc_keyboard.h"

namespace console::web {

struct KeyCode {
    std::string_view code;  // KeyboardEvent.code
    std::uint8_t scan_code;
};

// The scan code of the US key that types character.
constexpr std::uint8_t us(char character) {
    return scan_code_of_character(character);
}

// clang-format off
// Every key that puts a keystroke in the BIOS buffer. Shift, Ctrl, Alt and
// the lock keys only change the others, so they are not here. The gray keys
// (arrows, Home, Insert, keypad Enter and /) give the scan code of their
// keypad twin, as the BIOS read key reports them.
inline constexpr auto key_codes = std::to_array<KeyCode>({
    {"Escape", scan_escape},
    {"Digit1", us('1')}, {"Digit2", us('2')}, {"Digit3", us('3')}, {"Digit4", us('4')}, {"Digit5", us('5')},
    {"Digit6", us('6')}, {"Digit7", us('7')}, {"Digit8", us('8')}, {"Digit9", us('9')}, {"Digit0", us('0')},
    {"Minus", us('-')}, {"Equal", us('=')}, {"Backspace", scan_backspace}, {"Tab", scan_tab},
    {"KeyQ", us('q')}, {"KeyW", us('w')}, {"KeyE", us('e')}, {"KeyR", us('r')}, {"KeyT", us('t')},
    {"KeyY", us('y')}, {"KeyU", us('u')}, {"KeyI", us('i')}, {"KeyO", us('o')}, {"KeyP", us('p')},
    {"BracketLeft", us('[')}, {"BracketRight", us(']')}, {"Enter", scan_enter},
    {"KeyA", us('a')}, {"KeyS", us('s')}, {"KeyD", us('d')}, {"KeyF", us('f')}, {"KeyG", us('g')},
    {"KeyH", us('h')}, {"KeyJ", us('j')}, {"KeyK", us('k')}, {"KeyL", us('l')},
    {"Semicolon", us(';')}, {"Quote", us('\'')}, {"Backquote", us('`')}, {"Backslash", us('\\')},
    {"KeyZ", us('z')}, {"KeyX", us('x')}, {"KeyC", us('c')}, {"KeyV", us('v')}, {"KeyB", us('b')},
    {"KeyN", us('n')}, {"KeyM", us('m')}, {"Comma", us(',')}, {"Period", us('.')}, {"Slash", us('/')},
    {"NumpadMultiply", scan_keypad_star}, {"Space", us(' ')},
    {"F1", scan_f(1)}, {"F2", scan_f(2)}, {"F3", scan_f(3)}, {"F4", scan_f(4)}, {"F5", scan_f(5)},
    {"F6", scan_f(6)}, {"F7", scan_f(7)}, {"F8", scan_f(8)}, {"F9", scan_f(9)}, {"F10", scan_f(10)},
    {"Numpad7", scan_home}, {"Numpad8", scan_up}, {"Numpad9", scan_page_up}, {"NumpadSubtract", scan_keypad_minus},
    {"Numpad4", scan_left}, {"Numpad5", scan_keypad_centre}, {"Numpad6", scan_right}, {"NumpadAdd", scan_keypad_plus},
    {"Numpad1", scan_end}, {"Numpad2", scan_down}, {"Numpad3", scan_page_down}, {"Numpad0", scan_insert},
    {"NumpadDecimal", scan_delete}, {"IntlBackslash", scan_intl_backslash}, {"F11", scan_f(11)}, {"F12", scan_f(12)},
    {"NumpadEnter", scan_enter}, {"NumpadDivide", scan_slash},
    {"Home", scan_home}, {"ArrowUp", scan_up}, {"PageUp", scan_page_up}, {"ArrowLeft", scan_left},
    {"ArrowRight", scan_right}, {"End", scan_end}, {"ArrowDown", scan_down}, {"PageDown", scan_page_down},
    {"Insert", scan_insert}, {"Delete", scan_delete},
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
