/*
 * Translates one firmware key report into a BIOS keystroke. A nonzero scan code decides by itself;
 * otherwise the character does, with control codes traced back to the key behind them and the rest
 * converted to CP437. Ctrl and then Alt adjust the character last, so Alt's zero wins when both
 * are held. No state is kept between keys.
 */
#include "console/uefi/keys.h"

#include <array>
#include <cstdint>

#include "console/facts/glyphs.h"

namespace console::uefi {

namespace {

struct ScanCodePair {
    std::uint16_t firmware;
    std::uint8_t pc;
};

constexpr auto scan_codes = std::to_array<ScanCodePair>({
    {efi_scan_up, scan_up},
    {efi_scan_down, scan_down},
    {efi_scan_right, scan_right},
    {efi_scan_left, scan_left},
    {efi_scan_home, scan_home},
    {efi_scan_end, scan_end},
    {efi_scan_insert, scan_insert},
    {efi_scan_delete, scan_delete},
    {efi_scan_page_up, scan_page_up},
    {efi_scan_page_down, scan_page_down},
    {efi_scan_f11, scan_f11},
    {efi_scan_f12, scan_f12},
    {efi_scan_escape, scan_escape},
});

// F1 to F10 are consecutive in the firmware's numbering, so 0x0D gives scan_f(3); F11 and F12 come
// from the table. An unknown code gives 0, which translate_key turns into no keystroke.
std::uint8_t pc_scan_code(std::uint16_t firmware) {
    if (firmware >= efi_scan_f1 && firmware < efi_scan_f1 + 10)
        return scan_f(firmware - efi_scan_f1 + 1);
    for (const ScanCodePair& pair : scan_codes)
        if (pair.firmware == firmware) return pair.pc;
    return 0;
}

// The key behind a control character: Enter, Tab, Backspace and Esc are
// keys of their own; the other codes from 1 to 26 come from Ctrl and a
// letter, the rest from Ctrl and punctuation.
bool control_key(char16_t code, BiosKey& keystroke) {
    const auto character = static_cast<std::uint8_t>(code);
    switch (code) {
        case u'\r':
            keystroke = BiosKey{character, scan_enter, false};
            return true;
        case u'\t':
            keystroke = BiosKey{character, scan_tab, false};
            return true;
        case u'\b':
            keystroke = BiosKey{character, scan_backspace, false};
            return true;
        case 0x1B:
            keystroke = BiosKey{character, scan_escape, false};
            return true;
        case u'\n':
            keystroke = BiosKey{character, scan_enter, true};
            return true;
        case 0x7F:
            keystroke = BiosKey{character, scan_backspace, true};
            return true;
        default:
            break;
    }
    // Code 3 gives 'a' + 2, the C key with Ctrl. The switch has to come first: 8, 9, 10 and 13
    // also lie in this range and would otherwise become Ctrl-H, I, J and M.
    if (code >= 1 && code <= 26) {
        keystroke =
            BiosKey{character, scan_code_of_character(static_cast<char>('a' + code - 1)), true};
        return true;
    }
    for (const ControlKey& control : ctrl_punctuation) {
        if (control.character == character) {
            keystroke = BiosKey{character, control.scan_code, true};
            return true;
        }
    }
    return false;
}

}  // namespace

// When the result is false, keystroke is left as it was. With the valid bit clear both ctrl and
// alt are false, and Ctrl can then show only through a control code in the character.
bool translate_key(const FirmwareKey& key, BiosKey& keystroke) {
    const bool valid = (key.shift_state & shift_state_valid) != 0;
    const bool ctrl =
        valid && (key.shift_state & (left_control_pressed | right_control_pressed)) != 0;
    const bool alt = valid && (key.shift_state & (left_alt_pressed | right_alt_pressed)) != 0;
    if (key.scan_code != 0) {
        const std::uint8_t scan_code = pc_scan_code(key.scan_code);
        if (scan_code == 0) return false;
        // Esc is the one key in this branch with a character, and Alt takes it away.
        const std::uint8_t character = scan_code == scan_escape && !alt ? 0x1B : 0;
        keystroke = BiosKey{character, scan_code, ctrl};
        return true;
    }
    if (key.character == 0) return false;
    if (key.character < 0x20 || key.character == 0x7F) {
        if (!control_key(key.character, keystroke)) return false;
        if (ctrl) {  // Enter and Backspace give another code with Ctrl
            const std::int32_t control = ctrl_character(keystroke.scan_code, keystroke.character);
            // A negative result means there is no other code for this key with Ctrl, so the
            // character from control_key stays.
            if (control >= 0) keystroke.character = static_cast<std::uint8_t>(control);
            keystroke.ctrl = true;
        }
        if (alt) keystroke.character = 0;
        return true;
    }
    // Below 0x80 the character is its own CP437 byte; above that it is looked up, and one without
    // a byte gives no keystroke.
    const std::int32_t byte = key.character < 0x80 ? key.character : cp437_byte_of(key.character);
    if (byte < 0) return false;
    auto character = static_cast<std::uint8_t>(byte);
    // Looked up before Ctrl and Alt change the character, since the key is found from what it
    // types: Ctrl with a reported 'c' still needs the C key's scan code.
    const std::uint8_t scan_code = scan_code_of_character(static_cast<char>(character));
    if (ctrl) {
        const std::int32_t control = ctrl_character(scan_code, character);
        // A key without a control code still gives a keystroke, with character 0 and its scan
        // code.
        character = control < 0 ? 0 : static_cast<std::uint8_t>(control);
    }
    if (alt) character = 0;
    keystroke = BiosKey{character, scan_code, ctrl};
    return true;
}

}  // namespace console::uefi
