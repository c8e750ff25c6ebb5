// The key strings xterm-256color's description gives, as a real start-up
// hands them to the key decoder: shared by its tests and its fuzz target.
#pragma once

#include <array>

#include "console/unix/key_decoder.h"

namespace test_support {

// Pairs each key with the bytes it sends, in a constexpr table whose size std::to_array takes from
// the list, so a new entry needs no count changed. Arrows, Home and End have the ESC O form of
// application cursor mode, not the ESC [ form of normal mode. No string is the start of another,
// but some part late: insert, \033[2~, and f9, \033[20~, share three bytes and differ only at the
// fourth. Backspace is the single byte 0x7f, with no escape before it.
inline constexpr auto xterm_keys = std::to_array<console::terminal::TerminfoKey>({
    {console::terminal::TerminalKey::up, "\033OA"},
    {console::terminal::TerminalKey::down, "\033OB"},
    {console::terminal::TerminalKey::left, "\033OD"},
    {console::terminal::TerminalKey::right, "\033OC"},
    {console::terminal::TerminalKey::home, "\033OH"},
    {console::terminal::TerminalKey::end, "\033OF"},
    {console::terminal::TerminalKey::page_up, "\033[5~"},
    {console::terminal::TerminalKey::page_down, "\033[6~"},
    {console::terminal::TerminalKey::insert, "\033[2~"},
    {console::terminal::TerminalKey::delete_key, "\033[3~"},
    {console::terminal::TerminalKey::backspace, "\177"},
    {console::terminal::TerminalKey::back_tab, "\033[Z"},
    {console::terminal::TerminalKey::keypad_enter, "\033OM"},
    {console::terminal::TerminalKey::keypad_centre, "\033OE"},
    {console::terminal::TerminalKey::f1, "\033OP"},
    {console::terminal::TerminalKey::f2, "\033OQ"},
    {console::terminal::TerminalKey::f3, "\033OR"},
    {console::terminal::TerminalKey::f4, "\033OS"},
    {console::terminal::TerminalKey::f5, "\033[15~"},
    {console::terminal::TerminalKey::f6, "\033[17~"},
    {console::terminal::TerminalKey::f7, "\033[18~"},
    {console::terminal::TerminalKey::f8, "\033[19~"},
    {console::terminal::TerminalKey::f9, "\033[20~"},
    {console::terminal::TerminalKey::f10, "\033[21~"},
    {console::terminal::TerminalKey::f11, "\033[23~"},
    {console::terminal::TerminalKey::f12, "\033[24~"},
});

}  // namespace test_support
