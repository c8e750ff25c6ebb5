// Paints known cells through the console on the Windows side and shows the
// keys it receives, for the end-to-end tests under wine: every byte of the
// PC character set in rows 0..7 (32 a row, white), then on row 12 the
// character, scan code and Ctrl flag of the last key. z ends it. s shrinks
// the active screen buffer to 60x20, as a player shrinking the console window
// would, and gives it 80x25 again once a file named "grow" appears in the
// current folder (keys do not reach the probe while the notice shows). r
// puts a held x into the console's input, one record with a repeat count of
// held_repeats, more than the type-ahead queue holds, then an e; the probe
// counts the x keys up to the e and shows "repeats N" on row 14.
#include <windows.h>

#include <cstdio>
#include <string>

#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "game/keys.h"

namespace {

constexpr WORD held_repeats = 5000;

void hold_x_then_e() {
    INPUT_RECORD records[2]{};
    for (INPUT_RECORD& record : records) {
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
    }
    records[0].Event.KeyEvent.wRepeatCount = held_repeats;
    records[0].Event.KeyEvent.wVirtualKeyCode = 'X';
    records[0].Event.KeyEvent.wVirtualScanCode = 0x2D;
    records[0].Event.KeyEvent.uChar.UnicodeChar = L'x';
    records[1].Event.KeyEvent.wVirtualKeyCode = 'E';
    records[1].Event.KeyEvent.wVirtualScanCode = 0x12;
    records[1].Event.KeyEvent.uChar.UnicodeChar = L'e';
    DWORD written = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records, 2, &written);
}

// The buffer the console shows now, the game's own, through CONOUT$.
void resize_active_buffer(SHORT columns, SHORT rows) {
    HANDLE active =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (active == INVALID_HANDLE_VALUE) return;
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    if (columns < 80) SetConsoleWindowInfo(active, TRUE, &window);
    SetConsoleScreenBufferSize(active, COORD{columns, rows});
    SetConsoleWindowInfo(active, TRUE, &window);
    CloseHandle(active);
}

// Waits for the file "grow", then gives the buffer its room back.
DWORD WINAPI grow_when_asked(void*) {
    while (GetFileAttributesA("grow") == INVALID_FILE_ATTRIBUTES) Sleep(20);
    DeleteFileA("grow");
    resize_active_buffer(80, 25);
    return 0;
}

}  // namespace

int main() {
    console::install_break_handlers();
    const char* error_text = "";
    console::ConsoleStart start{};
    start.take_unseen_key = game::take_unseen_key;  // q under the notice quits, as in the game
    start.quit_hint = game::quit_hint;
    if (console::start_console(start, error_text) != console::console_started) {
        std::fprintf(stderr, "console_probe: %s\n", error_text);
        return 1;
    }
    console::clear_screen();
    console::set_cursor(0);
    for (int byte = 0; byte < 256; ++byte)
        console::put_cell(byte % 32, byte / 32, static_cast<char>(byte), 15, 0);
    console::print_text(0, 10, "probe ready", 7, 0);
    for (;;) {
        const console::KeyEvent key = game::wait_player_key();
        const std::string line =
            "key " + std::to_string(static_cast<unsigned char>(key.character)) + " " +
            std::to_string(key.scan_code) + " " + std::to_string(key.ctrl) + "        ";
        console::print_text(0, 12, line, 7, 0);
        if (key.character == 'z') break;
        if (key.character == 'r') {
            hold_x_then_e();
            int repeats = 0;
            while (game::wait_player_key().character == 'x') ++repeats;
            console::print_text(0, 14, "repeats " + std::to_string(repeats) + " ", 7, 0);
        }
        if (key.character == 's') {
            resize_active_buffer(60, 20);
            CloseHandle(CreateThread(nullptr, 0, grow_when_asked, nullptr, 0, nullptr));
        }
    }
    console::clear_screen();
    console::leave_console({});
    return 0;
}
