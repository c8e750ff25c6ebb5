// The clock and the break keys on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/emulated_pc/host.h"
#include "console/windows/break_event.h"
#include "console/windows/console_session.h"

namespace console::windows {

namespace {

BreakNote break_note = nullptr;  // set before the handlers go in

void note_and_wake() {
    break_note();
    set_break_event();
}

using SignalHandler = void (*)(int);
SignalHandler previous_sigint = SIG_DFL;
SignalHandler previous_sigbreak = SIG_DFL;

// The C library's own breaks (raise(SIGINT) and the like), noted as the
// console's are.
void on_break_signal(int signal_number) {
    std::signal(signal_number, on_break_signal);  // the C library resets it first
    note_and_wake();
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:  // only while input is processed: during the load
        case CTRL_BREAK_EVENT:
            note_and_wake();
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            end_console_session();
        default:
            return FALSE;
    }
}

}  // namespace

}  // namespace console::windows

namespace console {

std::uint32_t host_ms_since_midnight() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return (std::uint32_t{now.wHour} * 3600 + std::uint32_t{now.wMinute} * 60 + now.wSecond) *
               1000 +
           now.wMilliseconds;
}

ClockStep host_clock_step(std::uint32_t ms) {
    return timer_tick_step(ms);
}

void host_sleep_ms(std::uint32_t ms) {
    Sleep(ms);
}

// A report carries its own CR LF, as DOS wrote it: the C library must not
// add another CR before the LF. What went out before (--help) was text.
void host_write_report(std::string_view report) {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
}

// First in the game's start (install_break_handlers leads main), so that a
// break during the load counts.
void host_install_break_handlers(BreakNote note) {
    windows::break_note = note;
    windows::open_break_event();
    SetConsoleCtrlHandler(windows::on_console_event, TRUE);
    windows::previous_sigint = std::signal(SIGINT, windows::on_break_signal);
    windows::previous_sigbreak = std::signal(SIGBREAK, windows::on_break_signal);
}

void host_remove_break_handlers() {
    SetConsoleCtrlHandler(windows::on_console_event, FALSE);
    std::signal(SIGINT, windows::previous_sigint);
    std::signal(SIGBREAK, windows::previous_sigbreak);
}

}  // namespace console
