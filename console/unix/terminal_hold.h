// The terminal taken for the game and given back to the shell: the shell's
// modes read once at the start, raw mode and the set-up bytes on taking, the
// restore on giving back, and both again around a stop and a continue. A
// game that goes on in the background leaves the terminal to the shell.
#pragma once

#include <cstddef>
#include <span>

namespace console::terminal {

// The most set-up bytes keep_set_up_and_restore keeps.
inline constexpr std::size_t set_up_capacity = 512;

// Reads the terminal's modes as the shell has them, to put back at the end.
// False when they cannot be read.
[[nodiscard]] bool save_shell_modes();

// Keeps the bytes sent after raw mode on taking (copied), and hands the
// restore bytes and the shell's modes to the guard. False, keeping nothing,
// when either is larger than what is kept for it.
[[nodiscard]] bool keep_set_up_and_restore(std::span<const char> set_up,
                                           std::span<const char> restore);

// Raw mode, then the set-up bytes, with the restore armed. False, nothing
// sent, when the terminal refuses raw mode.
[[nodiscard]] bool take_terminal();

// The restore, when the terminal is taken.
void give_terminal_back();

// Whether the terminal is in the game's modes: not while stopped, nor while
// the game goes on as a background job.
bool terminal_taken();

// A stop, by the suspend key or SIGTSTP from outside: gives the terminal
// back and stops as the default action would. Returns once continued.
void stop_for_shell();

// How take_terminal_back went.
enum class TakenBack {
    taken,       // in the game's modes again: the screen wants painting whole
    background,  // a background job: the terminal stays the shell's
    refused,     // the terminal refuses raw mode now: it is gone
};

// After a continue: takes the terminal again, unless the game goes on in
// the background, where it stays the shell's until a later continue (fg)
// finds the game in the foreground.
TakenBack take_terminal_back();

// A game continued in the background (bg) stops again, as a program that
// wants the terminal does: SIGTTOU to its process group, so that the shell
// marks the job stopped and its fg, which continues only a stopped job,
// continues it. Returns once continued, or at once where the system does
// not stop the group (an orphaned one, SIGTTOU ignored).
void stop_in_background();

}  // namespace console::terminal
