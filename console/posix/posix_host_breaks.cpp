// The breaks of a POSIX host: Ctrl-C from a cooked terminal and SIGINT from
// outside (raw mode turns the key into a keystroke instead), noted, and the
// waits woken: the host's own and the file services'.
#include <atomic>

#include "console/emulated_pc/host.h"
#include "console/posix/break_signal.h"
#include "console/posix/break_wake.h"
#include "console/posix/posix_host.h"

namespace console {

namespace {

BreakNote break_note = nullptr;  // set before the handler goes in
std::atomic<void (*)()> host_wake{nullptr};
bool refused = false;

void on_break(int) {
    break_note();
    if (void (*wake)() = host_wake.load(); wake != nullptr) wake();
    posix::wake_for_break();
}

}  // namespace

void posix::set_host_break_wake(void (*wake)()) {
    host_wake.store(wake);
}

bool posix::break_handler_refused() {
    return refused;
}

void host_install_break_handlers(BreakNote note) {
    break_note = note;
    posix::open_break_wake();
    refused = !posix::take_break_signal(on_break);
}

void host_remove_break_handlers() {
    posix::give_back_break_signal();
    refused = false;
    posix::close_break_wake();
}

}  // namespace console
