// A console that Windows opened for the game alone (a double-click, "Open
// with", a shortcut) closes the moment the game ends: a last message would
// flash by unread.
#include <windows.h>

#include <array>
#include <string_view>

#include "console/files/closing_window.h"
#include "console/windows/closing_keys.h"

namespace console {

namespace {

constexpr std::wstring_view prompt = L"Press any key to close this window.";

// Noted before main runs, as the program got its console: a tool that
// attaches later does not make it anyone else's.
bool started_alone() {
    std::array<DWORD, 2> processes{};
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}
const bool console_of_its_own = started_alone();

// wine shows its console in the Unix terminal it was started from, behind a
// window it keeps hidden; that terminal stays when the program ends.
bool shown_in_a_unix_terminal() {
    const HWND window = GetConsoleWindow();
    if (window == nullptr || IsWindowVisible(window) != FALSE) return false;
    std::array<char, 32> name{};
    return GetClassNameA(window, name.data(), static_cast<int>(name.size())) > 0 &&
           std::string_view(name.data()) == "WineConsoleClass";
}

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The console of the window, as the wait sees it.
struct WindowConsole {
    HANDLE input;
    HANDLE output;

    void flush_input() const { FlushConsoleInputBuffer(input); }
    void show_prompt() const {
        DWORD written = 0;
        WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
    }
    bool read_input(windows::ClosingInput& into) const {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputW(input, &record, 1, &count) == 0 || count != 1) return false;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        into = record.EventType == KEY_EVENT
                   ? windows::ClosingInput{true, key.bKeyDown != FALSE, key.wVirtualKeyCode}
                   : windows::ClosingInput{};
        return true;
    }
};

}  // namespace

// The console's own modes stay: Ctrl-C still ends the program, and closes
// the window with it.
void keep_window_until_read() {
    if (!console_of_its_own || shown_in_a_unix_terminal()) return;
    WindowConsole console{open_console(L"CONIN$"), open_console(L"CONOUT$")};
    if (console.input != INVALID_HANDLE_VALUE && console.output != INVALID_HANDLE_VALUE)
        windows::wait_for_closing_key(console);
    if (console.input != INVALID_HANDLE_VALUE) CloseHandle(console.input);
    if (console.output != INVALID_HANDLE_VALUE) CloseHandle(console.output);
}

}  // namespace console
