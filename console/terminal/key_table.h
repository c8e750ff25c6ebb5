// The key map: the PC keys behind the names of a terminal description, the
// scan codes of the US keyboard, and the sequences xterm and its relatives
// send for their keys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/terminal/key_decoder.h"

namespace console::terminal {

// xterm's modifier parameter is 1 plus these bits.
inline constexpr std::uint8_t modifier_shift = 1;
inline constexpr std::uint8_t modifier_alt = 2;
inline constexpr std::uint8_t modifier_ctrl = 4;
inline constexpr std::uint8_t modifier_meta = 8;

struct KeyCode {
    TerminalKey key;
    std::uint8_t character;
    std::uint8_t scan_code;
};

// clang-format off
// The PC keys behind the names of a terminal description, in the order of
// TerminalKey. The keypad corners are its Home, PgUp, End and PgDn.
inline constexpr auto terminal_key_codes = std::to_array<KeyCode>({
    {TerminalKey::up, 0, 0x48},
    {TerminalKey::down, 0, 0x50},
    {TerminalKey::left, 0, 0x4B},
    {TerminalKey::right, 0, 0x4D},
    {TerminalKey::home, 0, 0x47},
    {TerminalKey::end, 0, 0x4F},
    {TerminalKey::page_up, 0, 0x49},
    {TerminalKey::page_down, 0, 0x51},
    {TerminalKey::insert, 0, 0x52},
    {TerminalKey::delete_key, 0, 0x53},
    {TerminalKey::backspace, 8, 0x0E},
    {TerminalKey::back_tab, 0, 0x0F},
    {TerminalKey::keypad_enter, 13, 0x1C},
    {TerminalKey::keypad_upper_left, 0, 0x47},
    {TerminalKey::keypad_upper_right, 0, 0x49},
    {TerminalKey::keypad_centre, 0, 0x4C},
    {TerminalKey::keypad_lower_left, 0, 0x4F},
    {TerminalKey::keypad_lower_right, 0, 0x51},
    {TerminalKey::f1, 0, 0x3B},
    {TerminalKey::f2, 0, 0x3C},
    {TerminalKey::f3, 0, 0x3D},
    {TerminalKey::f4, 0, 0x3E},
    {TerminalKey::f5, 0, 0x3F},
    {TerminalKey::f6, 0, 0x40},
    {TerminalKey::f7, 0, 0x41},
    {TerminalKey::f8, 0, 0x42},
    {TerminalKey::f9, 0, 0x43},
    {TerminalKey::f10, 0, 0x44},
    {TerminalKey::f11, 0, 0x57},
    {TerminalKey::f12, 0, 0x58},
});
static_assert(terminal_key_codes.size() == static_cast<std::size_t>(TerminalKey::f12) + 1);
static_assert([] {
    for (std::size_t i = 0; i < terminal_key_codes.size(); ++i)
        if (static_cast<std::size_t>(terminal_key_codes[i].key) != i) return false;
    return true;
}(), "rows in the order of TerminalKey");

// The US keyboard, row by row, plain and shifted, with the scan code of each
// row's first key; the codes run on along a row.
struct KeyRow {
    std::string_view plain;
    std::string_view shifted;
    std::uint8_t first_scan_code;
};

inline constexpr auto us_key_rows = std::to_array<KeyRow>({
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
});

inline constexpr std::array<std::uint8_t, 128> ascii_scan_codes = [] {
    std::array<std::uint8_t, 128> codes{};
    for (const KeyRow& row : us_key_rows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(row.first_scan_code + i);
            codes[static_cast<std::size_t>(row.plain[i])] = code;
            codes[static_cast<std::size_t>(row.shifted[i])] = code;
        }
    }
    return codes;
}();

// The sequences xterm and its relatives send, in both cursor-key modes and
// both keypad modes, for terminals whose description leaves some out.
struct SequenceKey {
    std::string_view bytes;
    std::uint8_t character;
    std::uint8_t scan_code;
    std::uint8_t modifiers = 0;
};

inline constexpr auto xterm_sequences = std::to_array<SequenceKey>({
    // arrows, normal and application cursor-key mode
    {"\033[A", 0, 0x48},  {"\033[B", 0, 0x50},  {"\033[C", 0, 0x4D},  {"\033[D", 0, 0x4B},
    {"\033OA", 0, 0x48},  {"\033OB", 0, 0x50},  {"\033OC", 0, 0x4D},  {"\033OD", 0, 0x4B},
    // Home and End in their xterm, vt220 and rxvt forms
    {"\033[H", 0, 0x47},  {"\033OH", 0, 0x47},  {"\033[1~", 0, 0x47}, {"\033[7~", 0, 0x47},
    {"\033[F", 0, 0x4F},  {"\033OF", 0, 0x4F},  {"\033[4~", 0, 0x4F}, {"\033[8~", 0, 0x4F},
    // Ins Del PgUp PgDn, and keypad 5
    {"\033[2~", 0, 0x52}, {"\033[3~", 0, 0x53}, {"\033[5~", 0, 0x49}, {"\033[6~", 0, 0x51},
    {"\033[E", 0, 0x4C},  {"\033OE", 0, 0x4C},  {"\033[G", 0, 0x4C},
    // F1-F4: xterm, vt220, the Linux console
    {"\033OP", 0, 0x3B},   {"\033OQ", 0, 0x3C},   {"\033OR", 0, 0x3D},   {"\033OS", 0, 0x3E},
    {"\033[11~", 0, 0x3B}, {"\033[12~", 0, 0x3C}, {"\033[13~", 0, 0x3D}, {"\033[14~", 0, 0x3E},
    {"\033[[A", 0, 0x3B},  {"\033[[B", 0, 0x3C},  {"\033[[C", 0, 0x3D},  {"\033[[D", 0, 0x3E},
    // F5-F12
    {"\033[[E", 0, 0x3F},  {"\033[15~", 0, 0x3F}, {"\033[17~", 0, 0x40}, {"\033[18~", 0, 0x41},
    {"\033[19~", 0, 0x42}, {"\033[20~", 0, 0x43}, {"\033[21~", 0, 0x44},
    {"\033[23~", 0, 0x57}, {"\033[24~", 0, 0x58},
    // Shift-Tab
    {"\033[Z", 0, 0x0F},
    // the keypad in application mode: Enter * + - / . 0-9
    {"\033OM", 13, 0x1C}, {"\033Oj", '*', 0x37}, {"\033Ok", '+', 0x4E}, {"\033Om", '-', 0x4A},
    {"\033Oo", '/', 0x35}, {"\033On", 0, 0x53},  {"\033Op", 0, 0x52},   {"\033Oq", 0, 0x4F},
    {"\033Or", 0, 0x50},   {"\033Os", 0, 0x51},  {"\033Ot", 0, 0x4B},   {"\033Ou", 0, 0x4C},
    {"\033Ov", 0, 0x4D},   {"\033Ow", 0, 0x47},  {"\033Ox", 0, 0x48},   {"\033Oy", 0, 0x49},
    // rxvt's arrows with Shift, then with Ctrl
    {"\033[a", 0, 0x48, modifier_shift}, {"\033[b", 0, 0x50, modifier_shift},
    {"\033[c", 0, 0x4D, modifier_shift}, {"\033[d", 0, 0x4B, modifier_shift},
    {"\033Oa", 0, 0x48, modifier_ctrl},  {"\033Ob", 0, 0x50, modifier_ctrl},
    {"\033Oc", 0, 0x4D, modifier_ctrl},  {"\033Od", 0, 0x4B, modifier_ctrl},
});  // clang-format on

}  // namespace console::terminal
