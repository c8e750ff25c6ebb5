/*
 * Looks up the physical key in key_codes, then works out the character from the scan code, the
 * text and the modifiers.
 */
#include "console/web/key_codes.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/facts/glyphs.h"

namespace console::web {

namespace {

std::uint8_t plain_character(std::uint8_t scan_code, char32_t text) {
    // These keys go by scan code, since the browser names them with a word and their text is 0.
    switch (scan_code) {
        case scan_enter:
            return 13;
        case scan_backspace:
            return 8;
        case scan_tab:
            return 9;
        case scan_escape:
            return 27;
        default:
            break;
    }
    if (text >= 32 && text <= 126) return static_cast<std::uint8_t>(text);
    // No text (0), control codes and 127 end here, before the CP437 lookup.
    if (text < 128) return 0;
    const std::int32_t byte = cp437_byte_of(text);
    return byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
}

}  // namespace

std::uint8_t scan_code_of(std::string_view code) {
    for (const KeyCode& key : key_codes)
        if (key.code == code) return key.scan_code;
    return 0;
}

BiosKey bios_key_of(std::uint8_t scan_code, KeyDetails details) {
    BiosKey key{0, scan_code, details.ctrl};
    // Tested before Ctrl, so with both held the character stays 0 while the ctrl mark is kept.
    if (details.alt) return key;
    const std::uint8_t plain = plain_character(scan_code, details.text);
    // A letter's text names the letter, whatever key types it.
    const auto letter = details.text < 128 ? static_cast<std::uint8_t>(details.text) : plain;
    // A negative result, for a key without a control code, becomes character 0.
    key.character = details.ctrl
                        ? static_cast<std::uint8_t>(std::max(ctrl_character(scan_code, letter), 0))
                        : plain;
    return key;
}

}  // namespace console::web
