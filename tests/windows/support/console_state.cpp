// Writes how the console stands into the file named by its argument, for the
// end-to-end test of the game's restore: the input and output modes, the
// code pages, the window's title, the cursor, the window, buffer and colour
// table of the active screen buffer, and the text of its rows down to the
// cursor's. The console is opened as CONIN$ and CONOUT$, so standard input
// and output may go elsewhere. With a second argument, a word, it first
// waits (up to 30 s) until the active buffer shows that word: started
// beside a game, it notes the game's buffer.
#include <windows.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Whether the active buffer shows word on one of its rows.
bool shows(const char* word) {
    HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    bool found = false;
    if (GetConsoleScreenBufferInfo(output, &buffer) != 0) {
        for (SHORT row = 0; row < buffer.dwSize.Y && !found; ++row) {
            std::string text(static_cast<std::size_t>(buffer.dwSize.X), ' ');
            DWORD got = 0;
            ReadConsoleOutputCharacterA(output, text.data(), static_cast<DWORD>(text.size()),
                                        COORD{0, row}, &got);
            found = text.find(word) != std::string::npos;
        }
    }
    CloseHandle(output);
    return found;
}

// Whether the console keeps a colour table set on a buffer: wine 8 reads
// back the one it began with. Tried on a buffer of its own, and put back.
bool keeps_colour_tables() {
    HANDLE scratch =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    CONSOLE_SCREEN_BUFFER_INFOEX original{};
    original.cbSize = sizeof original;
    if (scratch == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfoEx(scratch, &original) == 0)
        return false;
    CONSOLE_SCREEN_BUFFER_INFOEX changed = original;
    for (COLORREF& colour : changed.ColorTable) colour ^= RGB(0x12, 0x34, 0x56);
    CONSOLE_SCREEN_BUFFER_INFOEX back = original;
    const bool kept = SetConsoleScreenBufferInfoEx(scratch, &changed) != 0 &&
                      GetConsoleScreenBufferInfoEx(scratch, &back) != 0 &&
                      back.ColorTable[3] == changed.ColorTable[3];
    SetConsoleScreenBufferInfoEx(scratch, &original);
    CloseHandle(scratch);
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    for (int waited = 0; argc == 3 && !shows(argv[2]); waited += 50) {
        if (waited >= 30000) return 5;
        Sleep(50);
    }
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    CONSOLE_SCREEN_BUFFER_INFOEX colours{};
    colours.cbSize = sizeof colours;
    if (GetConsoleMode(input, &input_mode) == 0 || GetConsoleMode(output, &output_mode) == 0 ||
        GetConsoleCursorInfo(output, &cursor) == 0 ||
        GetConsoleScreenBufferInfo(output, &buffer) == 0 ||
        GetConsoleScreenBufferInfoEx(output, &colours) == 0)
        return 3;
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) return 4;
    std::fprintf(file, "input mode %lx\noutput mode %lx\ncode pages %u %u\n", input_mode,
                 output_mode, GetConsoleCP(), GetConsoleOutputCP());
    std::array<wchar_t, 1024> title{};
    GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
    std::fprintf(file, "title ");
    for (const wchar_t* c = title.data(); *c != L'\0'; ++c)
        std::fputc(*c < 128 ? static_cast<char>(*c) : '?', file);
    std::fprintf(file, "\n");
    std::fprintf(file, "cursor %lu %d at %d,%d\n", cursor.dwSize, cursor.bVisible,
                 buffer.dwCursorPosition.X, buffer.dwCursorPosition.Y);
    std::fprintf(file, "window %d,%d..%d,%d buffer %dx%d attribute %x\n", buffer.srWindow.Left,
                 buffer.srWindow.Top, buffer.srWindow.Right, buffer.srWindow.Bottom,
                 buffer.dwSize.X, buffer.dwSize.Y, buffer.wAttributes);
    std::fprintf(file, "colours");
    for (const COLORREF colour : colours.ColorTable)  // as RRGGBB
        std::fprintf(file, " %02x%02x%02x", GetRValue(colour), GetGValue(colour),
                     GetBValue(colour));
    std::fprintf(file, "\ncolour tables kept: %s\n", keeps_colour_tables() ? "yes" : "no");
    for (SHORT row = 0; row <= buffer.dwCursorPosition.Y; ++row) {
        std::wstring text(static_cast<std::size_t>(buffer.dwSize.X), L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()),
                                    COORD{0, row}, &got);
        std::string narrow;
        for (const wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
        std::fprintf(file, "row %d: %s\n", row, narrow.c_str());
    }
    std::fclose(file);
    return 0;
}
