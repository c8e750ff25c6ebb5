// How the 256 bytes of the PC character set (code page 437) look on a
// terminal: as Unicode in a UTF-8 locale, as an ASCII stand-in elsewhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The Unicode character of a CP437 byte. Bytes 0, 32 and 255 are all a plain
// blank; every other byte is a printable character, none a control.
char32_t cp437_code_point(std::uint8_t byte);

// The same character as UTF-8: one to three bytes, never a control byte.
std::string_view cp437_utf8(std::uint8_t byte);

// A printable ASCII character (32..126) that reads like the glyph, for
// terminals outside a UTF-8 locale.
char cp437_ascii(std::uint8_t byte);

// The same stand-in as a one-character text, for writing it out.
std::string_view cp437_ascii_text(std::uint8_t byte);

// 0, 32 and 255: the bytes that show as an empty cell.
constexpr bool is_blank_byte(std::uint8_t byte) {
    return byte == 0 || byte == 32 || byte == 255;
}

// The CP437 byte that shows code_point, or -1 when the PC has none (blanks
// come back as 32).
std::int32_t cp437_byte_of(char32_t code_point);

}  // namespace console
