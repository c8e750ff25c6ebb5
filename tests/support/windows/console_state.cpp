// Writes how the console stands into the file named by its argument, for the
// end-to-end test of the game's restore: the input and output modes, the
// code pages, the cursor, the window and buffer of the active screen buffer,
// and the text of its rows down to the cursor's. The console is opened as
// CONIN$ and CONOUT$, so standard input and output may go elsewhere.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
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
    if (GetConsoleMode(input, &input_mode) == 0 || GetConsoleMode(output, &output_mode) == 0 ||
        GetConsoleCursorInfo(output, &cursor) == 0 ||
        GetConsoleScreenBufferInfo(output, &buffer) == 0)
        return 3;
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) return 4;
    std::fprintf(file, "input mode %lx\noutput mode %lx\ncode pages %u %u\n", input_mode,
                 output_mode, GetConsoleCP(), GetConsoleOutputCP());
    std::fprintf(file, "cursor %lu %d at %d,%d\n", cursor.dwSize, cursor.bVisible,
                 buffer.dwCursorPosition.X, buffer.dwCursorPosition.Y);
    std::fprintf(file, "window %d,%d..%d,%d buffer %dx%d attribute %x\n", buffer.srWindow.Left,
                 buffer.srWindow.Top, buffer.srWindow.Right, buffer.srWindow.Bottom,
                 buffer.dwSize.X, buffer.dwSize.Y, buffer.wAttributes);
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
