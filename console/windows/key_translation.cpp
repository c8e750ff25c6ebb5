#include "console/windows/key_translation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/facts/glyphs.h"

namespace console::windows {

namespace {

// Virtual key codes of the keys that only modify or lock others: the BIOS
// keeps them in its shift flags and queues nothing for them.
constexpr auto modifier_keys = std::to_array<std::uint16_t>({
    0x10, 0x11, 0x12,                    // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,                    // Caps Lock, Num Lock, Scroll Lock
    0x5B, 0x5C, 0x5D,                    // the two Windows keys and the menu key
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,  // left and right Shift, Ctrl, Alt
});
static_assert(modifier_keys.size() == 15);

constexpr std::uint16_t vk_cancel = 0x03;  // Ctrl-Break

bool is_modifier(std::uint16_t virtual_key) {
    return std::find(modifier_keys.begin(), modifier_keys.end(), virtual_key) !=
           modifier_keys.end();
}

std::uint8_t pc_character(char16_t character) {
    if (character == 0) return 0;
    // Control characters (Ctrl-C is 3, Enter 13, Esc 27) are the PC's own
    // codes; above them the glyph table tells which byte shows the character.
    if (character < 0x20) return static_cast<std::uint8_t>(character);
    const std::int32_t byte = cp437_byte_of(character);
    return byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
}

}  // namespace

bool translate_key(const ConsoleKey& key, BiosKey& keystroke) {
    if (!key.key_down || is_modifier(key.virtual_key)) return false;
    if (key.virtual_key == vk_cancel) {  // Ctrl-Break: the BIOS queues a zero word
        keystroke =
            BiosKey{0, 0, (key.control_state & (left_ctrl_pressed | right_ctrl_pressed)) != 0};
        return true;
    }
    const bool alt = (key.control_state & (left_alt_pressed | right_alt_pressed)) != 0;
    bool ctrl = (key.control_state & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
    const bool alt_gr = (key.control_state & right_alt_pressed) != 0 &&
                        (key.control_state & left_ctrl_pressed) != 0 && key.character != 0;
    std::uint8_t character = pc_character(key.character);
    if (alt_gr) {
        ctrl = false;
    } else if (alt) {
        character = 0;
    }
    keystroke = BiosKey{character, static_cast<std::uint8_t>(key.scan_code & 0xFF), ctrl};
    return true;
}

}  // namespace console::windows
