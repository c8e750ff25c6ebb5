// The browser's keys: the table from KeyboardEvent.code to PC scan codes and
// the keystroke the BIOS would hand over for each event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/facts/pc_keyboard.h"
#include "console/web/key_codes.h"

namespace {

using console::web::bios_key_of;
using console::web::KeyDetails;
using console::web::scan_code_of;

struct ScanCase {
    std::string_view code;
    std::uint8_t scan_code;
};

// The keys the game acts on, both sets of arrows, and keys that are easy to
// get wrong: the gray keys share their keypad twin's code, and the keys that
// only change others put nothing in the buffer.
constexpr auto scan_cases = std::to_array<ScanCase>({
    {"ArrowUp", 0x48},
    {"ArrowDown", 0x50},
    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},
    {"Numpad8", 0x48},
    {"Numpad2", 0x50},
    {"Numpad4", 0x4B},
    {"Numpad6", 0x4D},
    {"KeyQ", 0x10},
    {"KeyC", 0x2E},
    {"KeyY", 0x15},
    {"KeyN", 0x31},
    {"Escape", 0x01},
    {"Enter", 0x1C},
    {"NumpadEnter", 0x1C},
    {"Space", 0x39},
    {"Backquote", 0x29},
    {"Backslash", 0x2B},
    {"IntlBackslash", 0x56},
    {"Slash", 0x35},
    {"NumpadDivide", 0x35},
    {"Home", 0x47},
    {"Delete", 0x53},
    {"F1", 0x3B},
    {"F10", 0x44},
    {"F12", 0x58},
    {"ShiftLeft", 0},
    {"ControlRight", 0},
    {"AltLeft", 0},
    {"CapsLock", 0},
    {"NumLock", 0},
    {"MetaLeft", 0},
    {"", 0},
    {"keyq", 0},
});

TEST(WebKeys, CodesGiveTheirUsScanCodes) {
    for (const ScanCase& c : scan_cases) {
        SCOPED_TRACE(std::string(c.code));
        EXPECT_EQ(scan_code_of(c.code), c.scan_code);
    }
}

TEST(WebKeys, EveryEntryIsASetOneMakeCode) {
    for (const console::web::KeyCode& key : console::web::key_codes) {
        SCOPED_TRACE(std::string(key.code));
        EXPECT_GE(key.scan_code, 0x01);
        EXPECT_LE(key.scan_code, 0x58);
        EXPECT_EQ(scan_code_of(key.code), key.scan_code) << "an earlier entry hides this one";
    }
}

struct EventCase {
    const char* name;
    std::string_view code;
    KeyDetails details;
    std::uint8_t character;
    bool ctrl;
};

constexpr auto event_cases = std::to_array<EventCase>({
    {"q", "KeyQ", {U'q', false, false}, 'q', false},
    {"Shift-Q", "KeyQ", {U'Q', false, false}, 'Q', false},
    {"Ctrl-Q", "KeyQ", {U'q', true, false}, 0x11, true},
    {"Alt-Q gives no character", "KeyQ", {U'q', false, true}, 0, false},
    {"Ctrl-C", "KeyC", {U'c', true, false}, 3, true},
    {"plain c", "KeyC", {U'c', false, false}, 'c', false},
    {"Ctrl-Alt-C", "KeyC", {U'c', true, true}, 0, true},
    {"Y", "KeyY", {U'Y', false, false}, 'Y', false},
    {"n", "KeyN", {U'n', false, false}, 'n', false},
    {"arrow", "ArrowUp", {0, false, false}, 0, false},
    {"Ctrl-arrow keeps its code", "ArrowLeft", {0, true, false}, 0, true},
    {"keypad 8 with Num Lock", "Numpad8", {U'8', false, false}, '8', false},
    {"keypad 8 without Num Lock", "Numpad8", {0, false, false}, 0, false},
    {"Enter", "Enter", {0, false, false}, 13, false},
    {"keypad Enter", "NumpadEnter", {0, false, false}, 13, false},
    {"Ctrl-Enter", "Enter", {0, true, false}, 10, true},
    {"Backspace", "Backspace", {0, false, false}, 8, false},
    {"Ctrl-Backspace", "Backspace", {0, true, false}, 127, true},
    {"Tab", "Tab", {0, false, false}, 9, false},
    {"Esc", "Escape", {0, false, false}, 27, false},
    {"Ctrl-[", "BracketLeft", {U'[', true, false}, 0x1B, true},
    {"Ctrl-1 has no control code", "Digit1", {U'1', true, false}, 0, true},
    {"F1", "F1", {0, false, false}, 0, false},
    {"e acute is in CP437", "KeyE", {U'\u00E9', false, false}, 0x82, false},
    {"the euro sign is not", "KeyE", {U'\u20AC', false, false}, 0, false},
});

TEST(WebKeys, EventsGiveTheBiosKeystroke) {
    for (const EventCase& c : event_cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t scan_code = scan_code_of(c.code);
        ASSERT_NE(scan_code, 0);
        const console::BiosKey key = bios_key_of(scan_code, c.details);
        EXPECT_EQ(key.character, c.character);
        EXPECT_EQ(key.scan_code, scan_code);
        EXPECT_EQ(key.ctrl, c.ctrl);
    }
}

// Every printable character, the first and the last included, typed on its
// key of the US keyboard, is that character; the controls on either side of
// them are none.
TEST(WebKeys, EveryPrintableCharacterIsItself) {
    for (char32_t text = U' '; text <= U'~'; ++text) {
        SCOPED_TRACE(static_cast<char>(text));
        const std::uint8_t scan_code = console::scan_code_of_character(static_cast<char>(text));
        ASSERT_NE(scan_code, 0);
        const console::BiosKey key = bios_key_of(scan_code, {text, false, false});
        EXPECT_EQ(key.character, text);
        EXPECT_EQ(key.scan_code, scan_code);
        EXPECT_FALSE(key.ctrl);
    }
    for (const char32_t control : {U'\x1f', U'\x7f'}) {
        SCOPED_TRACE(static_cast<int>(control));
        EXPECT_EQ(bios_key_of(0x0C, {control, false, false}).character, 0);
    }
}

}  // namespace
