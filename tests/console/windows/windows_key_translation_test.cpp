// Console key events as the PC keyboard BIOS would have queued them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "console/windows/key_translation.h"

namespace {

using console::BiosKey;
using console::windows::ConsoleKey;
using console::windows::translate_key;
namespace w = console::windows;

// One row of the table: a console event, whether translate_key should report a key for it, and the
// key it should then fill in. The event's braces hold, in order, pressed or released, virtual key,
// scan code, UTF-16 character and modifier flags; the key's hold character, scan code and Ctrl.
struct KeyCase {
    ConsoleKey event;
    bool gives_key;
    // Compared only when gives_key is true, so rows without a key leave it as {}.
    BiosKey expected;
    const char* reason;
};

// Virtual key codes of the console API.
constexpr std::uint16_t vk_up = 0x26, vk_numpad8 = 0x68, vk_q = 0x51, vk_c = 0x43, vk_y = 0x59,
                        vk_shift = 0x10, vk_control = 0x11, vk_menu = 0x12, vk_caps = 0x14,
                        vk_e = 0x45, vk_f1 = 0x70;
constexpr std::uint32_t shift_pressed = 0x0010;

// Modifier flags decide as much as the character does. Left Ctrl with right Alt and u'@' gives '@'
// with ctrl false, while right Alt alone with u'y' gives character 0 and keeps scan code 0x15. A
// new row needs no count changed, as to_array takes the size from the list.
constexpr auto key_cases = std::to_array<KeyCase>({
    {{true, vk_up, 0x48, 0, w::enhanced_key}, true, {0, 0x48, false}, "grey Up: no character"},
    {{true, vk_up, 0x48, 0, 0}, true, {0, 0x48, false}, "keypad Up, Num Lock off"},
    {{true, vk_numpad8, 0x48, u'8', 0x0020}, true, {'8', 0x48, false}, "keypad 8, Num Lock on"},
    {{true, vk_q, 0x10, u'q', 0}, true, {'q', 0x10, false}, "q"},
    {{true, vk_q, 0x10, u'Q', shift_pressed}, true, {'Q', 0x10, false}, "Shift-Q"},
    {{true, vk_q, 0x10, 0x11, w::left_ctrl_pressed}, true, {0x11, 0x10, true}, "Ctrl-Q"},
    {{true, vk_c, 0x2E, 0x03, w::right_ctrl_pressed}, true, {3, 0x2E, true}, "Ctrl-C: a key"},
    {{true, vk_c, 0x2E, u'c', 0}, true, {'c', 0x2E, false}, "plain c"},
    {{true, vk_y, 0x15, u'y', w::left_alt_pressed},
     true,
     {0, 0x15, false},
     "Alt-Y: no character, so it answers nothing"},
    {{true, vk_q, 0x10, u'@', w::right_alt_pressed | w::left_ctrl_pressed},
     true,
     {'@', 0x10, false},
     "AltGr-Q on a German keyboard types @, without Ctrl"},
    {{true, vk_e, 0x12, u'\u00e9', 0},
     true,
     {0x82, 0x12, false},
     "an accented letter: its CP437 byte"},
    {{true, vk_e, 0x12, u'\u20ac', 0}, true, {0, 0x12, false}, "no CP437 character: 0"},
    {{true, vk_f1, 0x3B, 0, 0}, true, {0, 0x3B, false}, "F1"},
    {{true, 0x03, 0x46, 0, w::left_ctrl_pressed | w::enhanced_key},
     true,
     {0, 0, true},
     "Ctrl-Break: a zero word, as the BIOS queues it"},
    {{true, vk_q, 0x0110, u'q', 0}, true, {'q', 0x10, false}, "only the scan code's low byte"},
    {{false, vk_q, 0x10, u'q', 0}, false, {}, "a release"},
    {{true, vk_shift, 0x2A, 0, shift_pressed}, false, {}, "Shift on its own"},
    {{true, vk_control, 0x1D, 0, w::left_ctrl_pressed}, false, {}, "Ctrl on its own"},
    {{true, vk_menu, 0x38, 0, w::left_alt_pressed}, false, {}, "Alt on its own"},
    {{true, vk_caps, 0x3A, 0, 0x0080}, false, {}, "Caps Lock"},
    {{true, vk_menu, 0x38, 0, w::right_alt_pressed | w::enhanced_key},
     false,
     {},
     "right Alt on its own"},
    {{true, vk_control, 0x1D, 0, w::left_ctrl_pressed | w::right_alt_pressed},
     false,
     {},
     "the left Ctrl that AltGr sends before itself"},
    {{true, vk_menu, 0x38, 0, w::right_alt_pressed | w::left_ctrl_pressed | w::enhanced_key},
     false,
     {},
     "AltGr on its own"},
    {{true, vk_y, 0x15, u'y', w::right_alt_pressed},
     true,
     {0, 0x15, false},
     "right Alt-Y where right Alt is Alt: no character, as with the left one"},
});

TEST(KeyTranslation, EventsBecomeBiosKeys) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.reason);
        // Starts from values that no row expects as character or scan code, so a field
        // translate_key leaves unwritten shows up, even where the right answer is 0 or false.
        BiosKey got{0x55, 0x55, true};
        // A wrong answer here ends the whole test, later rows included, since the fields of got
        // would then mean nothing; the field checks below let the loop go on.
        ASSERT_EQ(translate_key(c.event, got), c.gives_key);
        if (!c.gives_key) continue;
        EXPECT_EQ(got.character, c.expected.character);
        EXPECT_EQ(got.scan_code, c.expected.scan_code);
        // Tells Ctrl-Q from AltGr-Q: both events carry left_ctrl_pressed, but only the first
        // expects true.
        EXPECT_EQ(got.ctrl, c.expected.ctrl);
    }
}

}  // namespace
