// The headless host's breaks on Unix: SIGINT is noted, and wakes a wait for
// a file, as on the terminal.
#include "console/emulated_pc/host.h"
#include "console/posix/break_signal.h"
#include "console/posix/break_wake.h"

namespace console {

namespace {

BreakNote break_note = nullptr;  // set before the handler goes in

void on_break(int) {
    break_note();
    posix::wake_for_break();
}

}  // namespace

void host_install_break_handlers(BreakNote note) {
    break_note = note;
    posix::open_break_wake();
    // Refused, a raised SIGINT ends the test program: the test shows it.
    static_cast<void>(posix::take_break_signal(on_break));
}

void host_remove_break_handlers() {
    posix::give_back_break_signal();
    posix::close_break_wake();
}

}  // namespace console
