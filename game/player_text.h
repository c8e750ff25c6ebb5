// What the two ways of showing the player's own text (write_player_text in
// command_line.h) share: an edition whose text is one byte a character
// builds player_text_bytes.cpp, every other player_text_locale.cpp, which
// reads UTF-8 where the locale says so.
#pragma once

namespace game {

// The C1 controls as single bytes: an 8-bit CSI (0x9B) clears a screen too.
constexpr bool is_c1_byte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
}

// A byte that a terminal taking it as a character of its own acts on: C0,
// DEL and C1.
constexpr bool is_control_byte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f || is_c1_byte(byte);
}

}  // namespace game
