// What puts the terminal back from anywhere, and the signals that call for
// it: handlers only note a signal and wake the wait, except a crash, which
// restores the terminal from bytes prepared beforehand and ends as usual.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace console::terminal {

// What install_terminal_guard reports.
inline constexpr std::int32_t guard_installed = 0;
inline constexpr std::int32_t guard_no_wake_pipe = 1;     // the wake pipe cannot be opened
inline constexpr std::int32_t guard_no_signal_stack = 2;  // the crash stack is refused
inline constexpr std::int32_t guard_no_handler = 3;       // a signal handler is refused

// The most bytes set_terminal_restore keeps.
inline constexpr std::size_t restore_capacity = 512;

// Writes to the terminal until all is written or the terminal is gone, which
// is then noted as a hang-up. While the terminal takes nothing it sleeps
// until it takes more. Once an ending signal or a crash is noted, all writes
// up to the end share one deadline, a fraction of a second after the first
// of them began; past it, a write sends at most what the terminal takes at
// once and gives up on the rest.
void write_to_terminal(const char* bytes, std::size_t length);

// The monotonic clock, in milliseconds. Async-signal-safe.
std::int64_t monotonic_ms();

// Installs the handlers of the signals that concern the terminal: SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE and every other signal whose default ends the
// program (noted: the wait restores the terminal, then ends by it); SIGTSTP,
// SIGCONT and SIGWINCH (noted); the crash signals SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP and SIGSYS (restore at once, then end by it).
// An ending or a stop ignored at start (nohup, trap '' TSTP) stays ignored. Opens the wake pipe
// and a non-blocking descriptor of the terminal of its own (standard output
// where the terminal cannot be opened again). Returns guard_installed, or
// another status with nothing installed.
[[nodiscard]] std::int32_t install_terminal_guard();

// Puts the previous handlers back and closes the wake pipe and the output.
void remove_terminal_guard();

// The bytes that undo the set-up and the modes to put back (copied). Returns
// false, keeping nothing, when the bytes exceed restore_capacity.
[[nodiscard]] bool set_terminal_restore(std::span<const char> bytes, const termios& modes);

// Marks the terminal as ours: from now on a crash restores it.
void arm_terminal_restore();

// Writes the restore bytes and puts the saved modes back, then disarms.
// Async-signal-safe: poll, write and tcsetattr only. After an ending signal
// or a crash the attempt is bounded: the modes come back even while the
// terminal takes no output. A background job (terminal_in_background) leaves
// the terminal alone, and the restore never stops the program (SIGTTOU is
// blocked around it).
void restore_terminal();

// Whether the terminal's foreground is another process group now: the game
// goes on as a background job (continued by bg, or by the SIGCONT that kill
// %1 sends), and the shell has the terminal. A terminal that names no
// foreground counts as the game's. Async-signal-safe.
bool terminal_in_background();

// What the handlers noted, each taken (and cleared) on its own: a stop asked
// for, a continue, a resize. An ending signal stays noted: the end is final.
int ending_signal();
bool take_stop();
bool take_continue();
bool take_resize();

// The wait polls this descriptor; drain_wake empties it once it is readable.
int wake_descriptor();
void drain_wake();

// The writes drained the wake or noted a hang-up while they waited: the next
// wait must not block before looking at what the handlers noted.
bool take_missed_wake();

// Makes a poll on wake_descriptor return. Async-signal-safe.
void wake_terminal_wait();

}  // namespace console::terminal
