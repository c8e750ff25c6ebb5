#include "console/unix/character_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/facts/glyphs.h"
#include "console/unix/key_decoder.h"
#include "console/unix/key_table.h"

namespace console::terminal {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::int32_t highest_code_point = 0x10FFFF;
constexpr std::int32_t key_released = 3;  // kitty's event type of a key let go

// The numbers of a CSI sequence's parameters: up to three fields separated by
// ";", each of up to three parts separated by ":"; 0 where a part is empty.
struct Parameters {
    std::array<std::array<std::int32_t, 3>, 3> fields{};
    std::size_t count = 0;  // fields given
    bool parts = false;     // some field has more than one part
};

// False when the bytes between ESC [ and the final byte are not plain
// numbers: a private marker (?, >, <, =) or too many fields or parts.
bool read_parameters(std::span<const std::uint8_t> sequence, Parameters& read) {
    std::size_t field = 0;
    std::size_t part = 0;
    read.count = sequence.size() > 3 ? 1 : 0;
    for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
        const std::uint8_t c = sequence[i];
        if (c == ';') {
            if (++field == read.fields.size()) return false;
            part = 0;
            read.count = field + 1;
        } else if (c == ':') {
            read.parts = true;
            // The text kitty may add as a third field runs on: its first
            // character is all that is kept.
            if (++part == read.fields[field].size() && field != 2) return false;
        } else if (c >= '0' && c <= '9') {
            if (part >= read.fields[field].size()) continue;
            std::int32_t& value = read.fields[field][part];
            value = std::min(value * 10 + (c - '0'), highest_code_point + 1);
        } else {
            return false;
        }
    }
    return true;
}

// The character the US keyboard gives for character's key with Shift.
std::uint8_t shifted(std::uint8_t character) {
    for (const KeyRow& row : us_key_rows) {
        const std::size_t at = row.plain.find(static_cast<char>(character));
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.shifted[at]);
    }
    return character;
}

// The byte a terminal in plain mode sends for character with Ctrl: what the
// PC gives for its key, NUL for the space bar; characters whose key gives
// none stay themselves.
std::uint8_t with_ctrl(std::uint8_t character) {
    if (character == ' ') return 0;
    const std::int32_t code =
        ctrl_character(scan_code_of_character(static_cast<char>(character)), character);
    return code < 0 ? character : static_cast<std::uint8_t>(code);
}

bool key_of_character(std::int32_t code, std::int32_t shifted_code, std::int32_t modifier_field,
                      BiosKey& key) {
    if (code <= 0 || code > highest_code_point) return false;
    // The field is 1 plus the bits; kitty adds bits past Meta (Caps Lock, Num
    // Lock and others) that change no PC key here.
    const auto modifiers = static_cast<std::uint8_t>(
        modifier_field >= 1 && modifier_field <= 256 ? (modifier_field - 1) & 0x0F : 0);
    const bool shift = (modifiers & modifier_shift) != 0;
    if (shift && shifted_code > 0 && shifted_code <= highest_code_point) code = shifted_code;
    if (code >= 0x80) {
        const std::int32_t byte = cp437_byte_of(static_cast<char32_t>(code));
        if (byte <= 0) return false;
        key = {static_cast<std::uint8_t>(byte), 0, false};
        return true;
    }
    auto character = static_cast<std::uint8_t>(code);
    if (character == 9 && shift) {
        key = key_of(TerminalKey::back_tab);
        return true;
    }
    if (shift) character = shifted(character);
    if ((modifiers & modifier_ctrl) != 0) character = with_ctrl(character);
    const BiosKey plain = key_of_byte(character);
    key = with_modifiers(plain.character, plain.scan_code,
                         static_cast<std::uint8_t>(modifiers | (plain.ctrl ? modifier_ctrl : 0)));
    return true;
}

}  // namespace

BiosKey key_of_byte(std::uint8_t byte) {
    switch (byte) {
        case 0x08:  // Ctrl-H, unless the terminal says it is Backspace
            return {8, scan_code_of_character('h'), true};
        case 0x09:
            return {9, scan_tab, false};
        case 0x0A:  // Ctrl-J
            return {10, scan_code_of_character('j'), true};
        case 0x0D:
            return {13, scan_enter, false};
        case 0x1B:  // Esc, never Ctrl-[: the two send the same byte
            return {27, scan_escape, false};
        case 0x7F:
            return {8, scan_backspace, false};  // Backspace as most terminals send it
        default:
            break;
    }
    for (const ControlKey& control : ctrl_punctuation)
        if (control.character == byte) return {byte, control.scan_code, true};
    if (byte < 0x20)
        return {byte, ascii_scan_codes[static_cast<std::size_t>('a' + byte - 1)], true};
    if (byte < 0x80) return {byte, ascii_scan_codes[byte], false};
    return {byte, 0, false};  // a character typed without a PC key, as with Alt and the keypad
}

BiosKey with_modifiers(std::uint8_t character, std::uint8_t scan_code, std::uint8_t modifiers) {
    BiosKey key{character, scan_code, (modifiers & modifier_ctrl) != 0};
    if (key.ctrl && (scan_code == scan_enter || scan_code == scan_backspace))
        key.character = static_cast<std::uint8_t>(ctrl_character(scan_code, character));
    if ((modifiers & (modifier_alt | modifier_meta)) != 0) key.character = 0;
    return key;
}

bool decode_extended_key(std::span<const std::uint8_t> sequence, BiosKey& key) {
    if (sequence.size() < 4 || sequence[0] != esc || sequence[1] != '[') return false;
    Parameters read;
    if (!read_parameters(sequence, read)) return false;
    const auto& [first, second, third] = read.fields;
    switch (sequence.back()) {
        case '~':  // modifyOtherKeys: 27, the modifiers, the character
            if (read.count != 3 || read.parts || first[0] != 27) return false;
            return key_of_character(third[0], 0, second[0], key);
        case 'u':  // CSI u: the character (and its shifted form), the modifiers
            if (read.count == 0 || second[1] == key_released) return false;
            return key_of_character(first[0], first[1], read.count > 1 ? second[0] : 1, key);
        default:
            return false;
    }
}

}  // namespace console::terminal
