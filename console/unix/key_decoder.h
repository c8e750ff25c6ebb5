// Turns the bytes a terminal sends into PC keystrokes (character, scan code,
// Ctrl), from the terminal's own key strings and the common xterm forms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/facts/pc_keyboard.h"

namespace console::terminal {

// The keys a terminal sends sequences for: those a terminal description can
// name, then the application keypad's others. key_table.h maps each.
// clang-format off
enum class TerminalKey : std::uint8_t {
    up, down, left, right, home, end, page_up, page_down, insert, delete_key,
    backspace, back_tab, keypad_enter,
    keypad_upper_left, keypad_upper_right, keypad_centre, keypad_lower_left, keypad_lower_right,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    keypad_up, keypad_down, keypad_left, keypad_right, keypad_insert, keypad_delete,
    keypad_star, keypad_plus, keypad_minus, keypad_slash,
};
// clang-format on
inline constexpr std::size_t terminal_key_count =
    static_cast<std::size_t>(TerminalKey::keypad_slash) + 1;

// One key string of the terminal, as terminfo gives it.
struct TerminfoKey {
    TerminalKey key;
    std::string_view sequence;
};

// How long the rest of a sequence may take to come after its first bytes,
// unless ESCDELAY says otherwise. A lone Esc goes out at once whatever the
// wait (see decode_keys), so a long one costs nothing, and a key split by a
// slow link still comes whole; ncurses waits as long.
inline constexpr std::int32_t default_escape_delay_ms = 1000;

// The wait that the ESCDELAY variable asks for, read as ncurses reads it: its
// value in milliseconds when it is a whole decimal number 0..60000, else
// default_escape_delay_ms (also for nullptr, the variable unset).
std::int32_t escape_delay_ms(const char* escdelay);

// The PC keystroke of a terminal key struck without modifiers.
BiosKey key_of(TerminalKey key);

using KeySink = void (*)(BiosKey key);

// Starts afresh, nothing held: the terminal's key strings (empty ones, those
// longer than 15 bytes and any past terminal_key_count are left out) come
// before the built-in xterm forms. utf8 tells whether characters beyond ASCII arrive as UTF-8 or
// as single bytes.
void reset_key_decoder(std::span<const TerminfoKey> terminal_keys, bool utf8);

// Consumes every byte of one read. Each complete key goes to sink, in order;
// an unknown or overlong sequence (ESC [, ESC O, or the 8-bit CSI 0x9B and
// SS3 0x8F) is dropped whole, up to its final byte; a beginning that further
// bytes may still complete is held until they come or escape_timeout_passed
// is called. When the read ends right after an ESC, the Esc key goes to sink
// at once, and what comes next still completes the held sequence: ESC | [A
// gives Esc and Up, ESC | OQ Esc and F2, ESC | x Esc and Alt-X, never a bare
// x. The extended forms of keys with a character (character_keys.h) are
// read as the plain keys they stand for.
void decode_keys(std::span<const std::uint8_t> bytes, KeySink sink);

// Whether bytes are held that a later byte may still complete.
bool key_decoder_pending();

// No byte came for the escape delay: what is held counts as it stands. A lone
// ESC is the Esc key (unless that went out as its read ended), ESC [ and
// ESC O are Alt-[ and Alt-O, a sequence cut off is dropped. Nothing is held
// afterwards.
void escape_timeout_passed(KeySink sink);

}  // namespace console::terminal
