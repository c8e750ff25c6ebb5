// The key map: one row per key a terminal sends, with its terminfo name, the
// forms xterm and its relatives send for it, and the PC keystroke behind it;
// then the scan codes of the US keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/unix/key_decoder.h"

namespace console::terminal {

// xterm's modifier parameter is 1 plus these bits.
inline constexpr std::uint8_t modifier_shift = 1;
inline constexpr std::uint8_t modifier_alt = 2;
inline constexpr std::uint8_t modifier_ctrl = 4;
inline constexpr std::uint8_t modifier_meta = 8;

// One built-in form of a key, and the modifiers it stands for.
struct KeyForm {
    std::string_view bytes;  // empty: no form
    std::uint8_t modifiers;
};

inline constexpr std::size_t most_forms = 4;
using KeyForms = std::array<KeyForm, most_forms>;

constexpr KeyForm form_of(std::string_view bytes) {
    return {bytes, 0};
}
constexpr KeyForm form_of(KeyForm form) {
    return form;
}

// A key's forms, plain bytes or KeyForm{bytes, modifiers}.
template <typename... Forms>
constexpr KeyForms forms(Forms... given) {
    static_assert(sizeof...(Forms) <= most_forms);
    return KeyForms{form_of(given)...};
}

struct KeyMapRow {
    TerminalKey key;
    const char* terminfo_name;  // for tigetstr; nullptr where terminfo names no such key
    std::uint8_t character;     // the PC keystroke, without modifiers
    std::uint8_t scan_code;
    KeyForms built_in;  // for terminals whose description leaves some out
};

// In the order of TerminalKey. Both cursor-key modes and both keypad modes
// are here; the keypad corners and the application keypad give the PC keys
// of the same places (Home, PgUp, End, PgDn, the arrows, Ins, Del).
// clang-format off
inline constexpr auto key_map = std::to_array<KeyMapRow>({
    {TerminalKey::up, "kcuu1", 0, scan_up,  // rxvt sends Shift and Ctrl forms of its own
     forms("\033[A", "\033OA", KeyForm{"\033[a", modifier_shift}, KeyForm{"\033Oa", modifier_ctrl})},
    {TerminalKey::down, "kcud1", 0, scan_down,
     forms("\033[B", "\033OB", KeyForm{"\033[b", modifier_shift}, KeyForm{"\033Ob", modifier_ctrl})},
    {TerminalKey::left, "kcub1", 0, scan_left,
     forms("\033[D", "\033OD", KeyForm{"\033[d", modifier_shift}, KeyForm{"\033Od", modifier_ctrl})},
    {TerminalKey::right, "kcuf1", 0, scan_right,
     forms("\033[C", "\033OC", KeyForm{"\033[c", modifier_shift}, KeyForm{"\033Oc", modifier_ctrl})},
    {TerminalKey::home, "khome", 0, scan_home, forms("\033[H", "\033OH", "\033[1~", "\033[7~")},  // xterm, vt220, rxvt
    {TerminalKey::end, "kend", 0, scan_end, forms("\033[F", "\033OF", "\033[4~", "\033[8~")},
    {TerminalKey::page_up, "kpp", 0, scan_page_up, forms("\033[5~")},
    {TerminalKey::page_down, "knp", 0, scan_page_down, forms("\033[6~")},
    {TerminalKey::insert, "kich1", 0, scan_insert, forms("\033[2~")},
    {TerminalKey::delete_key, "kdch1", 0, scan_delete, forms("\033[3~")},
    {TerminalKey::backspace, "kbs", 8, scan_backspace, forms()},  // DEL, a byte of its own
    {TerminalKey::back_tab, "kcbt", 0, scan_tab, forms("\033[Z")},
    {TerminalKey::keypad_enter, "kent", 13, scan_enter, forms("\033OM")},
    {TerminalKey::keypad_upper_left, "ka1", 0, scan_home, forms("\033Ow")},
    {TerminalKey::keypad_upper_right, "ka3", 0, scan_page_up, forms("\033Oy")},
    {TerminalKey::keypad_centre, "kb2", 0, scan_keypad_centre, forms("\033[E", "\033OE", "\033[G", "\033Ou")},
    {TerminalKey::keypad_lower_left, "kc1", 0, scan_end, forms("\033Oq")},
    {TerminalKey::keypad_lower_right, "kc3", 0, scan_page_down, forms("\033Os")},
    {TerminalKey::f1, "kf1", 0, scan_f(1), forms("\033OP", "\033[11~", "\033[[A")},  // xterm, vt220, Linux console
    {TerminalKey::f2, "kf2", 0, scan_f(2), forms("\033OQ", "\033[12~", "\033[[B")},
    {TerminalKey::f3, "kf3", 0, scan_f(3), forms("\033OR", "\033[13~", "\033[[C")},
    {TerminalKey::f4, "kf4", 0, scan_f(4), forms("\033OS", "\033[14~", "\033[[D")},
    {TerminalKey::f5, "kf5", 0, scan_f(5), forms("\033[15~", "\033[[E")},
    {TerminalKey::f6, "kf6", 0, scan_f(6), forms("\033[17~")},
    {TerminalKey::f7, "kf7", 0, scan_f(7), forms("\033[18~")},
    {TerminalKey::f8, "kf8", 0, scan_f(8), forms("\033[19~")},
    {TerminalKey::f9, "kf9", 0, scan_f(9), forms("\033[20~")},
    {TerminalKey::f10, "kf10", 0, scan_f(10), forms("\033[21~")},
    {TerminalKey::f11, "kf11", 0, scan_f(11), forms("\033[23~")},
    {TerminalKey::f12, "kf12", 0, scan_f(12), forms("\033[24~")},
    // The application keypad's other keys, which terminfo does not name.
    {TerminalKey::keypad_up, nullptr, 0, scan_up, forms("\033Ox")},
    {TerminalKey::keypad_down, nullptr, 0, scan_down, forms("\033Or")},
    {TerminalKey::keypad_left, nullptr, 0, scan_left, forms("\033Ot")},
    {TerminalKey::keypad_right, nullptr, 0, scan_right, forms("\033Ov")},
    {TerminalKey::keypad_insert, nullptr, 0, scan_insert, forms("\033Op")},
    {TerminalKey::keypad_delete, nullptr, 0, scan_delete, forms("\033On")},
    {TerminalKey::keypad_star, nullptr, '*', scan_keypad_star, forms("\033Oj")},
    {TerminalKey::keypad_plus, nullptr, '+', scan_keypad_plus, forms("\033Ok")},
    {TerminalKey::keypad_minus, nullptr, '-', scan_keypad_minus, forms("\033Om")},
    {TerminalKey::keypad_slash, nullptr, '/', scan_slash, forms("\033Oo")},
});
// clang-format on
static_assert(key_map.size() == terminal_key_count, "one row per key");
static_assert(
    [] {
        for (std::size_t i = 0; i < key_map.size(); ++i)
            if (static_cast<std::size_t>(key_map[i].key) != i) return false;
        return true;
    }(),
    "rows in the order of TerminalKey");
static_assert(
    [] {
        for (std::size_t a = 0; a < key_map.size(); ++a)
            for (const KeyForm& x : key_map[a].built_in)
                for (std::size_t b = a; b < key_map.size(); ++b)
                    for (const KeyForm& y : key_map[b].built_in)
                        if (!x.bytes.empty() && x.bytes == y.bytes && &x != &y) return false;
        return true;
    }(),
    "each form belongs to one key");

}  // namespace console::terminal
