// The clock and the break keys on Unix.
#include <signal.h>
#include <time.h>

#include <cstdint>

#include "console/posix/break_wake.h"
#include "console/services_internal.h"
#include "console/terminal/terminal_guard.h"

namespace console::terminal {

namespace {

struct sigaction previous_sigint {};

void on_break(int) {
    detail::note_break();
    wake_terminal_wait();
    posix::wake_for_break();
}

}  // namespace

}  // namespace console::terminal

namespace console::detail {

using namespace console::terminal;

std::uint32_t platform_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<std::uint32_t>(
        (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000);
}

void platform_sleep_ms(std::uint32_t ms) {
    const timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// Ctrl-C from a cooked terminal and SIGINT from outside; raw mode turns the
// key into a keystroke instead.
void platform_install_break_handlers() {
    posix::open_break_wake();
    struct sigaction action {};
    action.sa_handler = on_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_sigint);
}

void platform_remove_break_handlers() {
    sigaction(SIGINT, &previous_sigint, nullptr);
    posix::close_break_wake();
}

}  // namespace console::detail
