// The headless host's breaks on Unix: SIGINT is noted, and wakes a wait for
// a file, as on the terminal.
#include <signal.h>

#include "console/emulated_pc/host.h"
#include "console/posix/break_wake.h"

namespace console {

namespace {

struct sigaction previous_sigint {};
BreakNote break_note = nullptr;  // set before the handler goes in

void on_break(int) {
    break_note();
    posix::wake_for_break();
}

}  // namespace

void host_install_break_handlers(BreakNote note) {
    break_note = note;
    posix::open_break_wake();
    struct sigaction action {};
    action.sa_handler = on_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_sigint);
}

void host_remove_break_handlers() {
    sigaction(SIGINT, &previous_sigint, nullptr);
    posix::close_break_wake();
}

}  // namespace console
