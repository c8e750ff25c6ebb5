// The headless host's breaks on Windows: the C library's SIGINT and SIGBREAK
// are noted, and set the event a wait for a file watches, as on the console.
#include <windows.h>

#include <csignal>

#include "console/emulated_pc/host.h"
#include "console/windows/break_event.h"

namespace console {

namespace {

using SignalHandler = void (*)(int);
SignalHandler previous_sigint = SIG_DFL;
SignalHandler previous_sigbreak = SIG_DFL;
BreakNote break_note = nullptr;  // set before the handlers go in

void on_break_signal(int signal_number) {
    std::signal(signal_number, on_break_signal);  // the C library resets it first
    break_note();
    windows::set_break_event();
}

}  // namespace

void host_install_break_handlers(BreakNote note) {
    break_note = note;
    windows::open_break_event();
    previous_sigint = std::signal(SIGINT, on_break_signal);
    previous_sigbreak = std::signal(SIGBREAK, on_break_signal);
}

void host_remove_break_handlers() {
    std::signal(SIGINT, previous_sigint);
    std::signal(SIGBREAK, previous_sigbreak);
}

}  // namespace console
