// The clock and the break keys on Unix.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "console/services_internal.h"
#include "console/terminal/break_wake.h"
#include "console/terminal/terminal_guard.h"

namespace console::terminal {

namespace {

struct sigaction previous_sigint {};
int break_pipe[2] = {-1, -1};

void on_break(int) {
    detail::note_break();
    wake_terminal_wait();
    const int saved_errno = errno;
    if (break_pipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(break_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

}  // namespace

int break_wake_descriptor() {
    return break_pipe[0];
}

void drain_break_wake() {
    char drained[64];
    while (break_pipe[0] >= 0 && read(break_pipe[0], drained, sizeof drained) > 0) {
    }
}

}  // namespace console::terminal

namespace console::detail {

using namespace console::terminal;

std::uint32_t platform_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<std::uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                                      now.tv_nsec / 1000000);
}

void platform_sleep_ms(std::uint32_t ms) {
    const timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// Ctrl-C from a cooked terminal and SIGINT from outside; raw mode turns the
// key into a keystroke instead.
void platform_install_break_handlers() {
    // Without the pipe a break still counts; only a wait for a file cannot see it.
    if (pipe2(break_pipe, O_CLOEXEC | O_NONBLOCK) != 0) break_pipe[0] = break_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_sigint);
}

void platform_remove_break_handlers() {
    sigaction(SIGINT, &previous_sigint, nullptr);
    for (int& end : break_pipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

}  // namespace console::detail
