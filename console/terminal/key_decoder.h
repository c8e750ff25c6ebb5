// Turns the bytes a terminal sends into PC keystrokes (character, scan code,
// Ctrl), from the terminal's own key strings and the common xterm forms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/pc_services.h"

namespace console::terminal {

// The keys a terminal description can name.
// clang-format off
enum class TerminalKey : std::uint8_t {
    up, down, left, right, home, end, page_up, page_down, insert, delete_key,
    backspace, back_tab, keypad_enter,
    keypad_upper_left, keypad_upper_right, keypad_centre, keypad_lower_left, keypad_lower_right,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
// clang-format on

struct TerminfoKeyName {
    const char* capability;  // terminfo name, for tigetstr
    TerminalKey key;
};

// clang-format off
inline constexpr auto terminfo_key_names = std::to_array<TerminfoKeyName>({
    {"kcuu1", TerminalKey::up},       {"kcud1", TerminalKey::down},
    {"kcub1", TerminalKey::left},     {"kcuf1", TerminalKey::right},
    {"khome", TerminalKey::home},     {"kend", TerminalKey::end},
    {"kpp", TerminalKey::page_up},    {"knp", TerminalKey::page_down},
    {"kich1", TerminalKey::insert},   {"kdch1", TerminalKey::delete_key},
    {"kbs", TerminalKey::backspace},  {"kcbt", TerminalKey::back_tab},
    {"kent", TerminalKey::keypad_enter},
    {"ka1", TerminalKey::keypad_upper_left}, {"ka3", TerminalKey::keypad_upper_right},
    {"kb2", TerminalKey::keypad_centre},     {"kc1", TerminalKey::keypad_lower_left},
    {"kc3", TerminalKey::keypad_lower_right},
    {"kf1", TerminalKey::f1},   {"kf2", TerminalKey::f2},   {"kf3", TerminalKey::f3},
    {"kf4", TerminalKey::f4},   {"kf5", TerminalKey::f5},   {"kf6", TerminalKey::f6},
    {"kf7", TerminalKey::f7},   {"kf8", TerminalKey::f8},   {"kf9", TerminalKey::f9},
    {"kf10", TerminalKey::f10}, {"kf11", TerminalKey::f11}, {"kf12", TerminalKey::f12},
});
// clang-format on
static_assert(terminfo_key_names.size() == static_cast<std::size_t>(TerminalKey::f12) + 1,
              "one name per key");

// One key string of the terminal, as terminfo gives it.
struct TerminfoKey {
    TerminalKey key;
    std::string_view sequence;
};

// A lone ESC is the Esc key once no further byte came for this long.
inline constexpr std::int32_t escape_timeout_ms = 25;

// The PC keystroke of a terminal key struck without modifiers.
BiosKey key_of(TerminalKey key);

// The PC scan code (US layout, set 1) of an ASCII character's key, 0 for
// characters without one.
std::uint8_t scan_code_of(char character);

using KeySink = void (*)(BiosKey key);

// Starts afresh, nothing held: the terminal's key strings (empty or longer
// than 15 bytes are left out) come before the built-in xterm forms. utf8 tells
// whether characters beyond ASCII arrive as UTF-8 or as single bytes.
void reset_key_decoder(std::span<const TerminfoKey> terminal_keys, bool utf8);

// Consumes every byte. Each complete key goes to sink, in order; an unknown
// sequence is dropped whole; a beginning that further bytes may still
// complete is held until they come or escape_timeout_passed is called.
void decode_keys(std::span<const std::uint8_t> bytes, KeySink sink);

// Whether bytes are held that a later byte may still complete.
bool key_decoder_pending();

// No byte came for escape_timeout_ms: what is held counts as it stands. A lone
// ESC is the Esc key, ESC [ and ESC O are Alt-[ and Alt-O, a sequence cut off
// is dropped. Nothing is held afterwards.
void escape_timeout_passed(KeySink sink);

}  // namespace console::terminal
