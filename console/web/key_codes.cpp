/*
 * Makes a BIOS keystroke from a browser key in two steps: scan_code_of searches the key table,
 * then bios_key_of adds the character. Enter, Backspace and Escape are told by scan code, letters
 * by their text, so letters follow the user's layout.
 */
#include "console/web/key_codes.h"

#include <cstdint>
#include <string_view>

#include "console/glyphs.h"

namespace console::web {

namespace {

// The control codes the PC gives for Ctrl with a key that is not a letter.
std::uint8_t control_character(std::uint8_t scan_code, char32_t text) {
    // The low five bits are the same for both cases: 'c' (0x63) and 'C' (0x43) both give 3.
    if ((text >= U'a' && text <= U'z') || (text >= U'A' && text <= U'Z'))
        return static_cast<std::uint8_t>(text & 0x1F);
    if (scan_code == scan_enter) return ctrl_enter_character;
    if (scan_code == scan_backspace) return ctrl_backspace_character;
    if (scan_code == scan_escape) return 27;
    for (const ControlKey& control : ctrl_punctuation)
        if (control.scan_code == scan_code) return control.character;
    return 0;
}

std::uint8_t plain_character(std::uint8_t scan_code, char32_t text) {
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
    // What is left below 128 is a control code or 127, and gives no character.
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
    // Alt is tested before Ctrl, so both together also give character 0, with the Ctrl state still
    // passed on.
    if (details.alt) return key;
    key.character = details.ctrl ? control_character(scan_code, details.text)
                                 : plain_character(scan_code, details.text);
    return key;
}

}  // namespace console::web
