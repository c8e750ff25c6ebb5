// The colour tables of the console's screen buffers: the game's buffer shows
// the PC's sixteen colours, whatever the console's theme.
#pragma once

#include <windows.h>

namespace console::windows {

// Writes the PC's sixteen colours into info's colour table, in the order of
// the attribute's colour bits, each as a COLORREF (red in the low byte):
// brown is 0x0055AA. Nothing else of info changes, and nothing reaches a
// console.
void put_pc_colours(CONSOLE_SCREEN_BUFFER_INFOEX& info);

// The buffer's colour table and the rest of its extended description;
// cbSize is 0 when the console would not give it.
CONSOLE_SCREEN_BUFFER_INFOEX read_colour_table(HANDLE buffer);

// Gives game the PC's colours. A host that ignores the table (Windows
// Terminal) keeps its own. Returns whether player's table, which read as
// player_before, changed with it: a console that keeps one table for all its
// buffers, where the player's must be put back at the end. Setting may leave
// game's window a cell smaller.
bool give_pc_colours(HANDLE game, HANDLE player, const CONSOLE_SCREEN_BUFFER_INFOEX& player_before);

}  // namespace console::windows
