/*
 * Lets the program change the terminal's modes and still leave it usable after a signal or a
 * crash. An ordinary signal sets a flag and puts a byte in a pipe; the wait polling the read end
 * returns, and the caller collects the flags through the take functions. A crash signal instead
 * writes the stored restore bytes from inside its handler. Those bytes and modes have to be stored
 * before arming, since a crash may use them at any moment afterwards.
 */
#include "console/terminal/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace console::terminal {

namespace {

volatile sig_atomic_t armed = 0;
std::array<char, 512> restore_bytes{};
std::size_t restore_length = 0;
termios saved_modes{};
int wake_pipe[2] = {-1, -1};

volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t stop_asked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;

// The flag is set before the wake byte is written, so a wait that returns finds it there. Repeats
// of one signal before it is taken count once, and ending_signal holds the latest of SIGTERM and
// SIGHUP.
void note_signal(int signal_number) {
    switch (signal_number) {
        case SIGTERM:
        case SIGHUP:
            ending_signal = signal_number;
            break;
        case SIGTSTP:
            stop_asked = 1;
            break;
        case SIGCONT:
            continued = 1;
            break;
        case SIGWINCH:
            resized = 1;
            break;
        default:
            break;
    }
    wake_terminal_wait();
}

// The default action goes back before the raise; otherwise the raised signal would enter this
// handler again.
void on_crash(int signal_number) {
    if (armed != 0) restore_terminal();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);  // delivered as the handler returns: the usual end
}

constexpr auto noted_signals = std::to_array<int>({SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH});
constexpr auto crash_signals = std::to_array<int>({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT});
constexpr std::size_t handled = noted_signals.size() + crash_signals.size();
std::array<struct sigaction, handled> previous_actions{};
std::array<bool, handled> installed{};

// Both signal lists share one index, noted signals first: 0 to 4 are noted, and 5 gives
// crash_signals[0], SIGSEGV.
int handled_signal(std::size_t i) {
    return i < noted_signals.size() ? noted_signals[i] : crash_signals[i - noted_signals.size()];
}

// The crash handler runs on a stack of its own, so a stack overflow is
// restored too.
alignas(16) std::array<char, 65536> crash_stack{};

// Clears only a flag it saw set, so a signal landing between test and clear merges into the one
// being reported.
bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

}  // namespace

void write_to_terminal(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;  // the terminal is gone: nothing more to tell it
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// The pipe opens first because the handlers write to it, and the flags are cleared before any
// handler can set them. The alternate stack serves only the calling thread.
std::int32_t install_terminal_guard() {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    ending_signal = 0;
    stop_asked = 0;
    continued = 0;
    resized = 0;
    stack_t stack{};
    stack.ss_sp = crash_stack.data();
    stack.ss_size = crash_stack.size();
    sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < handled; ++i) {
        const int signal_number = handled_signal(i);
        const bool crash = i >= noted_signals.size();
        struct sigaction action {};
        action.sa_handler = crash ? on_crash : note_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = crash ? SA_ONSTACK : SA_RESTART;
        // The old action is read before deciding: under nohup SIGHUP reads back as SIG_IGN, so
        // installed stays false and removal skips it too.
        sigaction(signal_number, nullptr, &previous_actions[i]);
        installed[i] = !((signal_number == SIGHUP || signal_number == SIGTERM) &&
                         previous_actions[i].sa_handler == SIG_IGN);
        if (installed[i]) sigaction(signal_number, &action, nullptr);
    }
    return 0;
}

// Handlers go back before the pipe closes, so none of them writes to a closed descriptor.
void remove_terminal_guard() {
    for (std::size_t i = 0; i < handled; ++i) {
        if (installed[i]) sigaction(handled_signal(i), &previous_actions[i], nullptr);
        installed[i] = false;
    }
    for (int& end : wake_pipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

// Fixed storage spares the crash handler any allocation. Bytes beyond 512 are dropped.
void set_terminal_restore(std::span<const char> bytes, const termios& modes) {
    restore_length = std::min(bytes.size(), restore_bytes.size());
    std::copy_n(bytes.begin(), restore_length, restore_bytes.begin());
    saved_modes = modes;
}

void arm_terminal_restore() {
    armed = 1;
}
bool terminal_restore_armed() {
    return armed != 0;
}

void restore_terminal() {
    // Disarmed first, so a crash during the restore does not start it again.
    armed = 0;
    write_to_terminal(restore_bytes.data(), restore_length);
    // TCSADRAIN lets the restore bytes go out before the modes change.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
}

int take_ending_signal() {
    const int signal_number = ending_signal;
    ending_signal = 0;
    return signal_number;
}

bool take_stop() {
    return take(stop_asked);
}
bool take_continue() {
    return take(continued);
}
bool take_resize() {
    return take(resized);
}

int wake_descriptor() {
    return wake_pipe[0];
}

// The pipe does not block, so the read fails once it is empty and ends the loop. Drain before
// taking the flags: a signal that lands later then leaves a fresh byte for the next wait.
void drain_wake() {
    std::array<char, 64> drained{};
    while (read(wake_pipe[0], drained.data(), drained.size()) > 0) {
    }
}

// Keeps errno for the code the signal interrupted. A full pipe refuses the byte harmlessly, since
// those already in it wake the poll.
void wake_terminal_wait() {
    const int saved_errno = errno;
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

}  // namespace console::terminal
