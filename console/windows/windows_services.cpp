// The clock and the break keys on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdio>

#include "console/services_internal.h"
#include "console/windows/break_event.h"
#include "console/windows/console_session.h"

namespace console::windows {

namespace {

// The game's one message on standard output carries its own CR LF, as DOS
// wrote it: the C library must not add another CR before the LF.
void put_output_in_binary() {
    _setmode(_fileno(stdout), _O_BINARY);
}

HANDLE break_set = nullptr;  // what break_event gives

void note_and_wake() {
    detail::note_break();
    if (break_set != nullptr) SetEvent(break_set);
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

HANDLE break_event() {
    return break_set;
}

}  // namespace console::windows

namespace console::detail {

std::uint32_t platform_ms_since_midnight() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return (std::uint32_t{now.wHour} * 3600 + std::uint32_t{now.wMinute} * 60 + now.wSecond) *
               1000 +
           now.wMilliseconds;
}

void platform_sleep_ms(std::uint32_t ms) {
    Sleep(ms);
}

// First in the game's start (install_break_handlers leads main), before the
// load can print its message.
void platform_install_break_handlers() {
    windows::put_output_in_binary();
    if (windows::break_set == nullptr)
        windows::break_set = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(windows::on_console_event, TRUE);
    windows::previous_sigint = std::signal(SIGINT, windows::on_break_signal);
    windows::previous_sigbreak = std::signal(SIGBREAK, windows::on_break_signal);
}

void platform_remove_break_handlers() {
    SetConsoleCtrlHandler(windows::on_console_event, FALSE);
    std::signal(SIGINT, windows::previous_sigint);
    std::signal(SIGBREAK, windows::previous_sigbreak);
}

}  // namespace console::detail
