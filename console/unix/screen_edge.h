// The screen's edge in a window larger than the game's 80x25 screen: a line
// just outside the screen, right of column 79 and below row 24, and the
// game's keys on the line below it, so the player sees where the game ends.
#pragma once

#include <string_view>

#include "console/unix/capabilities.h"
#include "console/unix/cursor_moves.h"
#include "console/unix/pen.h"

namespace console::terminal {

// Sends the edge for window through put, in dark grey line-drawing glyphs
// (UTF-8 or ASCII stand-ins, as the terminal takes them), and keys on the
// line below where the window has one (nothing for empty keys), moving by the
// cursor address alone wherever the cursor does not already stand; pen and
// cursor follow what is sent. Returns false, sending nothing, where the
// window has no room outside the screen. Where the last column wraps at
// once, the window's bottom-right cell is left alone, since writing it
// scrolls. The cursor counts as unknown afterwards: the cheapest moves know
// only the 80x25 cells.
bool put_screen_edge(const TerminalCapabilities& terminal, const TerminalWindow& window,
                     std::string_view keys, Pen& pen, CursorPosition& cursor,
                     void (*put)(std::string_view));

}  // namespace console::terminal
