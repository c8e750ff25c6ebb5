// The Windows console side of the PC services. The game gets a screen buffer
// of its own, 80x25, as the PC's text screen; the cells go out as they are,
// attribute byte and all, and keys come in with their PC scan codes. Set-up
// and restore are one pair, and every way out ends in the restore.
#include <windows.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "console/emulated_pc/host.h"
#include "console/facts/glyphs.h"
#include "console/facts/small_window.h"
#include "console/host_shared/key_collector.h"
#include "console/windows/cell_diff.h"
#include "console/windows/colour_table.h"
#include "console/windows/console_session.h"
#include "console/windows/key_translation.h"

namespace console::windows {

namespace {

// How the player's console stood before the game took it.
struct SavedConsole {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    CONSOLE_CURSOR_INFO cursor{};
    UINT output_code_page = 0;
    UINT input_code_page = 0;
    CONSOLE_SCREEN_BUFFER_INFOEX colours{};  // its colour table; cbSize 0 when unknown
    bool colours_shared = false;      // the console keeps one table for all buffers: put it back
    std::array<WCHAR, 1024> title{};  // the window's title
    bool title_known = false;
};

SavedConsole saved{};
HANDLE screen = INVALID_HANDLE_VALUE;  // the game's own screen buffer
volatile LONG taken = 0;            // set-up done and not yet undone; the control thread reads it
SRWLOCK frame_lock = SRWLOCK_INIT;  // held while a frame goes out and by the restore

const std::uint8_t* game_cells = nullptr;       // what host_start was given
std::string_view quit_hint;                     // and the line below the notice
std::array<std::uint8_t, video_bytes> shown{};  // what the console shows now
bool shown_known = false;                       // false: repaint everything at the next frame
bool room = true;                               // the window shows at least 80x25 cells
bool notice_shown = false;
bool cursor_wanted = false;
bool cursor_shown = false;

std::array<CHAR_INFO, screen_cells> frame{};

// A held key comes as one record with its repeat count; the PC queued each
// repeat. What the wait had no room for waits here, and no record is read
// until it is all queued.
BiosKey held_key{};
bool held_unseen = false;  // struck while the notice hid the game
std::int32_t held_repeats = 0;

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

std::span<const std::uint8_t, video_bytes> video() {
    return std::span<const std::uint8_t, video_bytes>(game_cells, video_bytes);
}

void write_rectangle(const CellRectangle& r) {
    const SHORT width = static_cast<SHORT>(r.right - r.left + 1);
    const SHORT height = static_cast<SHORT>(r.bottom - r.top + 1);
    std::size_t out = 0;
    for (std::int32_t row = r.top; row <= r.bottom; ++row) {
        for (std::int32_t column = r.left; column <= r.right; ++column) {
            const std::int32_t index = row * screen_columns + column;
            frame[out].Char.UnicodeChar =
                static_cast<WCHAR>(cp437_code_point(cell_character(video(), index)));
            frame[out].Attributes = cell_attribute(video(), index);
            ++out;
        }
    }
    SMALL_RECT region{r.left, r.top, r.right, r.bottom};
    if (WriteConsoleOutputW(screen, frame.data(), COORD{width, height}, COORD{0, 0}, &region) == 0)
        shown_known = false;  // try again whole next time
}

// Writes text from column 0 of row, in the colours already there.
void write_text(std::string_view text, SHORT row) {
    std::array<WCHAR, 80> wide{};
    const std::size_t length = std::min(text.size(), wide.size());
    for (std::size_t i = 0; i < length; ++i) wide[i] = static_cast<WCHAR>(text[i]);
    DWORD done = 0;
    WriteConsoleOutputCharacterW(screen, wide.data(), static_cast<DWORD>(length), COORD{0, row},
                                 &done);
}

// The window is too small for the screen: say so in its top left corner,
// and how to quit on the line below.
void show_notice() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info) == 0) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(screen, 0x07, cells, COORD{0, 0}, &done);
    const int columns = std::min<int>(info.srWindow.Right - info.srWindow.Left + 1, info.dwSize.X);
    const int rows = std::min<int>(info.srWindow.Bottom - info.srWindow.Top + 1, info.dwSize.Y);
    write_text(small_window_notice(columns, rows), 0);
    write_text(quit_hint, 1);
    notice_shown = true;
}

void present_screen() {
    if (!room) {
        if (!notice_shown) show_notice();
        return;
    }
    notice_shown = false;
    const CellDiff diff = shown_known ? diff_cells(shown, video()) : whole_screen();
    shown_known = true;
    for (std::int32_t i = 0; i < diff.count; ++i)
        write_rectangle(diff.rectangles[static_cast<std::size_t>(i)]);
    std::copy(video().begin(), video().end(), shown.begin());
}

void present_cursor() {
    if (cursor_wanted == cursor_shown) return;
    const CONSOLE_CURSOR_INFO cursor{saved.cursor.dwSize, cursor_wanted ? TRUE : FALSE};
    if (SetConsoleCursorInfo(screen, &cursor) != 0) cursor_shown = cursor_wanted;
}

void present() {
    AcquireSRWLockExclusive(&frame_lock);
    if (taken != 0) {
        present_screen();
        present_cursor();
    }
    ReleaseSRWLockExclusive(&frame_lock);
}

bool window_has_room() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info) == 0) return false;
    return info.srWindow.Right - info.srWindow.Left + 1 >= screen_columns &&
           info.srWindow.Bottom - info.srWindow.Top + 1 >= screen_rows &&
           info.dwSize.X >= screen_columns && info.dwSize.Y >= screen_rows;
}

/*
 * The game's buffer and its window become 80x25. A window never exceeds its
 * buffer: shrink the window first, then set the buffer, then the window. A
 * console that cannot do this keeps its size; a larger one is fine, a smaller
 * one shows the notice.
 */
void fit_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info) != 0) {
        const SMALL_RECT smaller{
            0, 0, static_cast<SHORT>(std::min<int>(info.srWindow.Right - info.srWindow.Left, 79)),
            static_cast<SHORT>(std::min<int>(info.srWindow.Bottom - info.srWindow.Top, 24))};
        SetConsoleWindowInfo(screen, TRUE, &smaller);
    }
    SetConsoleScreenBufferSize(screen, COORD{screen_columns, screen_rows});
    const SMALL_RECT window{0, 0, screen_columns - 1, screen_rows - 1};
    SetConsoleWindowInfo(screen, TRUE, &window);
    room = window_has_room();
}

void queue_held_keys() {
    while (held_repeats > 0 && collect_key(held_key, held_unseen)) --held_repeats;
}

// While the notice hides the game its keys go on, marked unseen.
void take_key(const KEY_EVENT_RECORD& key) {
    BiosKey keystroke{};
    if (!translate_key({key.bKeyDown != 0, key.wVirtualKeyCode, key.wVirtualScanCode,
                        static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState},
                       keystroke))
        return;
    held_key = keystroke;
    held_unseen = !room;
    held_repeats = std::max<std::int32_t>(key.wRepeatCount, 1);
    queue_held_keys();
}

// Mouse, focus and menu events are dropped.
void take_record(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        room = window_has_room();
        shown_known = false;   // the console may have lost or moved cells
        notice_shown = false;  // and the notice says the size it had
    } else if (record.EventType == KEY_EVENT) {
        take_key(record.Event.KeyEvent);
    }
}

// One record at a time, and only while every key so far is queued: what the
// queue cannot take stays in the console's input buffer.
void read_input() {
    DWORD pending = 0;
    while (held_repeats == 0 && collecting_room() > 0 &&
           GetNumberOfConsoleInputEvents(saved.input, &pending) != 0 && pending > 0) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputW(saved.input, &record, 1, &count) == 0 || count == 0) return;
        take_record(record);
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* exception) {
    restore_console();
    return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT and then ends the program itself.
void on_abort(int) {
    restore_console();
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           GetConsoleMode(handle, &mode) != 0;
}

/*
 * The player's buffer is kept by a handle of its own, opened as CONOUT$: the
 * buffer shown now. wine's standard output handle follows whichever buffer is
 * active, so it could not switch back to the player's.
 */
bool get_saved_console() {
    saved.input = GetStdHandle(STD_INPUT_HANDLE);
    if (!is_console(saved.input) || !is_console(GetStdHandle(STD_OUTPUT_HANDLE))) return false;
    saved.output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (saved.output == INVALID_HANDLE_VALUE) return false;
    if (GetConsoleMode(saved.input, &saved.input_mode) == 0 ||
        GetConsoleMode(saved.output, &saved.output_mode) == 0 ||
        GetConsoleScreenBufferInfo(saved.output, &saved.buffer) == 0 ||
        GetConsoleCursorInfo(saved.output, &saved.cursor) == 0) {
        CloseHandle(saved.output);
        saved.output = INVALID_HANDLE_VALUE;
        return false;
    }
    saved.output_code_page = GetConsoleOutputCP();
    saved.input_code_page = GetConsoleCP();
    saved.colours = read_colour_table(saved.output);
    saved.colours_shared = false;
    // An empty title reads as 0 characters too, but leaves no error.
    SetLastError(ERROR_SUCCESS);
    saved.title_known =
        GetConsoleTitleW(saved.title.data(), static_cast<DWORD>(saved.title.size())) > 0 ||
        GetLastError() == ERROR_SUCCESS;
    return true;
}

}  // namespace

void restore_console() {
    if (InterlockedExchange(&taken, 0) == 0) return;
    SetConsoleActiveScreenBuffer(saved.output);
    if (saved.colours_shared) SetConsoleScreenBufferInfoEx(saved.output, &saved.colours);
    SetConsoleWindowInfo(saved.output, TRUE, &saved.buffer.srWindow);
    SetConsoleCursorInfo(saved.output, &saved.cursor);
    SetConsoleMode(saved.input, saved.input_mode);
    SetConsoleMode(saved.output, saved.output_mode);
    SetConsoleOutputCP(saved.output_code_page);
    SetConsoleCP(saved.input_code_page);
    if (saved.title_known) SetConsoleTitleW(saved.title.data());
    CloseHandle(screen);
    screen = INVALID_HANDLE_VALUE;
    CloseHandle(saved.output);
    saved.output = INVALID_HANDLE_VALUE;
}

void end_console_session() {
    AcquireSRWLockExclusive(&frame_lock);  // a frame going out finishes first
    restore_console();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace console::windows

namespace console {

using namespace console::windows;

/*
 * The input handle is signalled while events wait in the console's input
 * buffer, so the wait sleeps until a key, a resize or the timeout. Events
 * that are no keystrokes are read and dropped, so they do not keep it
 * signalled. Without room for keys the input stays unread and the wait just
 * sleeps.
 */
HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys) {
    begin_collecting(keys);
    present();
    const DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    queue_held_keys();
    const std::size_t room_left = collecting_room();
    if (held_repeats > 0 || room_left == 0) {
        Sleep(timeout == INFINITE ? 10 : timeout);
    } else if (room_left == keys.size()) {
        const DWORD woken = WaitForSingleObject(saved.input, timeout);
        if (woken == WAIT_OBJECT_0) {
            read_input();
        } else if (woken == WAIT_FAILED) {
            end_console_session();  // the console is gone
        }
    }
    return end_collecting();
}

void host_show_cursor(bool visible) {
    cursor_wanted = visible;
}

void host_say_aside(std::string_view) {}  // the screen is all there is

std::int32_t host_start(std::span<const std::uint8_t, video_bytes> given, const ConsoleStart& start,
                        const char*& error_text) {
    if (taken != 0) return console_started;
    if (!get_saved_console()) {
        error_text = "standard input and output must be a console";
        return console_missing;
    }
    screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        CloseHandle(saved.output);
        saved.output = INVALID_HANDLE_VALUE;
        error_text = "the console cannot give the game a screen buffer of its own";
        return console_no_screen;
    }
    // The crash paths first, then the console's modes.
    game_cells = given.data();
    quit_hint = start.quit_hint;
    previous_filter = SetUnhandledExceptionFilter(on_crash);
    std::signal(SIGABRT, on_abort);
    taken = 1;
    const CONSOLE_CURSOR_INFO hidden{saved.cursor.dwSize, FALSE};
    SetConsoleCursorInfo(screen, &hidden);
    cursor_wanted = false;
    cursor_shown = false;
    SetConsoleCursorPosition(screen, COORD{0, 0});  // where a shown cursor rests
    // No line editing, no echo, and Ctrl-C a key: only keys and resizes.
    if (SetConsoleMode(saved.input, ENABLE_WINDOW_INPUT) == 0) {
        host_stop();
        error_text = "the console will not hand the game its keys";
        return console_missing;
    }
    // Setting the colours may shrink the window; fit_window comes next.
    saved.colours_shared = give_pc_colours(screen, saved.output, saved.colours);
    if (SetConsoleActiveScreenBuffer(screen) == 0) {
        host_stop();
        error_text = "the console cannot show the game's screen buffer";
        return console_no_screen;
    }
    fit_window();
    SetConsoleTitleW(L"quillbarrowdance");  // the game's name on the window and the taskbar
    shown_known = false;
    notice_shown = false;
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(host_stop) == 0;
    return console_started;
}

void host_stop() {
    if (taken == 0) return;
    AcquireSRWLockExclusive(&frame_lock);
    restore_console();
    ReleaseSRWLockExclusive(&frame_lock);
    SetUnhandledExceptionFilter(previous_filter);
    std::signal(SIGABRT, SIG_DFL);
}

}  // namespace console
