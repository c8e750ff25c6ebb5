// What puts the player's console back from anywhere: the end of the run, a
// crash, and the control handler when the console window closes.
#pragma once

namespace console::windows {

// Puts the original screen buffer back with its window, cursor, modes and
// code pages, and lets go of the game's buffer. Runs once per start; safe
// from any thread and when nothing was taken.
void restore_console();

// The console window closes, or the player logs off or shuts down: restores
// the console, waiting for a frame being written to finish, and ends the
// program as Windows ends one on such an event.
[[noreturn]] void end_console_session();

}  // namespace console::windows
