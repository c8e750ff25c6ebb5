// Starts a program as a double-click does, in a console of its own, for the
// end-to-end test of the window that stays. Once the program has run a
// while, it joins that console as a guest: it waits until the console shows
// a word, notes the console's rows and whether the program still runs a
// second later, types one key and notes how the program ended.
//     double_click PROGRAM WORD RESULT_FILE
// The program notes how it got its console as it starts: the guest joins
// only after that, or the program would not be alone.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string rows_of(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    std::string rows;
    if (GetConsoleScreenBufferInfo(output, &buffer) == 0) return rows;
    for (SHORT row = 0; row < buffer.dwSize.Y; ++row) {
        std::string text(static_cast<std::size_t>(buffer.dwSize.X), ' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterA(output, text.data(), static_cast<DWORD>(text.size()),
                                    COORD{0, row}, &got);
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty()) rows += "row " + std::to_string(row) + ": " + text + "\n";
    }
    return rows;
}

void key(HANDLE input, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'X';
    record.Event.KeyEvent.wVirtualScanCode = 0x2D;
    record.Event.KeyEvent.uChar.UnicodeChar = L'x';
    DWORD written = 0;
    WriteConsoleInputW(input, &record, 1, &written);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::FILE* result = std::fopen(argv[3], "wb");
    if (result == nullptr) return 3;
    std::string command = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                       nullptr, nullptr, &start, &process) == 0) {
        std::fprintf(result, "not started\n");
        return 4;
    }
    if (WaitForSingleObject(process.hProcess, 3000) == WAIT_TIMEOUT) {
        FreeConsole();
        if (AttachConsole(process.dwProcessId) != 0) {
            const HANDLE input = open_console(L"CONIN$");
            const HANDLE output = open_console(L"CONOUT$");
            std::string rows = rows_of(output);
            for (int waited = 0; rows.find(argv[2]) == std::string::npos && waited < 30000;
                 waited += 50) {
                if (WaitForSingleObject(process.hProcess, 50) != WAIT_TIMEOUT) break;
                rows = rows_of(output);
            }
            const bool waits = WaitForSingleObject(process.hProcess, 1000) == WAIT_TIMEOUT;
            std::fprintf(result, "%s%s\n", rows.c_str(), waits ? "waits" : "ended before a key");
            key(input, true);
            key(input, false);
        } else {
            std::fprintf(result, "cannot join its console\n");
        }
    }
    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &status) != 0)
        std::fprintf(result, "ended with %lu\n", status);
    else
        std::fprintf(result, "still running\n");
    std::fclose(result);
    TerminateProcess(process.hProcess, 9);
    return 0;
}
