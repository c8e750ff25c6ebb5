// What puts the terminal back from anywhere, and the signals that call for
// it: handlers only note a signal and wake the wait, except a crash, which
// restores the terminal from bytes prepared beforehand and ends as usual.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace console::terminal {

// Writes to standard output until all is written or the terminal is gone.
// Async-signal-safe.
void write_to_terminal(const char* bytes, std::size_t length);

// Installs the handlers of SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH and of
// the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), and opens the
// wake pipe. SIGTERM and SIGHUP ignored at start (nohup) stay ignored.
// Returns 0, or a positive status with nothing installed.
[[nodiscard]] std::int32_t install_terminal_guard();

// Puts the previous handlers back and closes the wake pipe.
void remove_terminal_guard();

// The bytes that undo the set-up and the modes to put back (copied).
void set_terminal_restore(std::span<const char> bytes, const termios& modes);

// Marks the terminal as ours: from now on a crash restores it.
void arm_terminal_restore();
bool terminal_restore_armed();

// Writes the restore bytes and puts the saved modes back, then disarms.
// Async-signal-safe: write and tcsetattr only.
void restore_terminal();

// What the handlers noted, each taken (and cleared) on its own: the ending
// signal (0 for none), a stop asked for, a continue, a resize.
int take_ending_signal();
bool take_stop();
bool take_continue();
bool take_resize();

// The wait polls this descriptor; drain_wake empties it once it is readable.
int wake_descriptor();
void drain_wake();

// Makes a poll on wake_descriptor return. Async-signal-safe.
void wake_terminal_wait();

}  // namespace console::terminal
