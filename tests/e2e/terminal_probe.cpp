// Paints known cells through the console on a real terminal and shows every
// KeyEvent it receives, for the end-to-end tests to read back.
//
// Screen: row 0 "probe ready"; row 1 "A".."P" in PC colours 0..15 at even
// columns; row 2 "a".."p" in white on backgrounds 0..15; rows 3..6 all 256
// bytes, 64 a row, in grey; row 7 a text holding ESC [2J; row 8 the state
// ("waiting", "delaying", "delay done"); row 9 the time of day once asked
// for, "time HH:MM:SS.hh"; rows 10..23 the last 14 keys as
// "key N: char C scan S ctrl K"; 'Z' in yellow at the bottom-right cell.
// Keys: '!' ends (exit 0), '%' waits 1500 ms with delay_ms, '&' shows the
// cursor and '*' hides it, '@' shows the time of day, '$' scribbles: clears now and then, paints
// random texts and cells, moves a robot as the game does. Every key is logged first. With --dump
// PATH the 4000 bytes of video memory are written to PATH before every wait for a key, so a test
// can compare them with the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "game/keys.h"

namespace {

constexpr int log_first_row = 10;
constexpr int log_rows = 14;
char log_lines[log_rows][41];
int keys_seen = 0;

void paint_fixed_cells() {
    console::print_text(0, 0, "probe ready", 15, 0);
    for (int colour = 0; colour < 16; ++colour) {
        console::put_cell(2 * colour, 1, static_cast<char>('A' + colour), colour, 0);
        console::put_cell(2 * colour, 2, static_cast<char>('a' + colour), 15, colour);
    }
    for (int byte = 0; byte < 256; ++byte)
        console::put_cell(byte % 64, 3 + byte / 64, static_cast<char>(byte), 7, 0);
    console::print_text(0, 7, std::string_view("\x1b[2J\x1b[31mhidden?"), 7, 0);
    console::put_cell(79, 24, 'Z', 14, 0);
}

void show_state(const char* state) {
    char line[21];
    std::snprintf(line, sizeof line, "%-20s", state);
    console::print_text(0, 8, line, 7, 0);
}

void show_time_of_day() {
    const console::TimeOfDay time = console::read_time_of_day();
    char line[21];
    std::snprintf(line, sizeof line, "time %02d:%02d:%02d.%02d", static_cast<int>(time.hour),
                  static_cast<int>(time.minute), static_cast<int>(time.second),
                  static_cast<int>(time.hundredths));
    console::print_text(0, 9, line, 7, 0);
}

void log_key(const console::KeyEvent& key) {
    ++keys_seen;
    for (int row = 0; row + 1 < log_rows; ++row)
        std::memcpy(log_lines[row], log_lines[row + 1], 41);
    char line[64];
    std::snprintf(line, sizeof line, "key %d: char %d scan %d ctrl %d", keys_seen,
                  static_cast<unsigned char>(key.character), key.scan_code, key.ctrl);
    std::snprintf(log_lines[log_rows - 1], 41, "%-40.40s", line);
    for (int row = 0; row < log_rows; ++row)
        console::print_text(0, log_first_row + row, std::string_view(log_lines[row], 40), 7, 0);
}

std::uint32_t scribble_state = 12345;

int next_random(int below) {
    scribble_state = scribble_state * 1103515245u + 12345u;
    return static_cast<int>((scribble_state >> 8) % static_cast<std::uint32_t>(below));
}

// Paints as the game does, and more: steps of a robot over blanks, texts
// over texts, clears, any byte in any colour.
void scribble() {
    static int robot = 1000;
    for (int change = 0; change < 20; ++change) {
        const int kind = next_random(12);
        if (kind == 0) {
            console::clear_screen();
        } else if (kind < 4) {
            char text[80];
            const int length = 1 + next_random(79);
            for (int i = 0; i < length; ++i)
                text[i] = next_random(3) == 0 ? ' ' : static_cast<char>(next_random(256));
            console::print_text(next_random(80), next_random(25),
                                std::string_view(text, static_cast<std::size_t>(length)),
                                next_random(16), next_random(4) == 0 ? next_random(16) : 0);
        } else if (kind < 8) {
            console::put_cell(robot % 80, robot / 80, ' ', 0, 0);
            const int steps[] = {-80, 80, -1, 1};
            robot = (robot + steps[next_random(4)] + 2000) % 2000;
            console::put_cell(robot % 80, robot / 80, '#', 7, 0);
        } else {
            console::put_cell(next_random(80), next_random(25), static_cast<char>(next_random(256)),
                              next_random(16), 0);
        }
    }
}

void dump_cells(const char* path) {
    if (path == nullptr) return;
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(console::video_memory().data(), 1, console::video_memory().size(), file);
    std::fclose(file);
    std::rename(temporary.c_str(), path);
}

}  // namespace

int main(int argc, char** argv) {
    const char* dump_path = argc > 2 && std::strcmp(argv[1], "--dump") == 0 ? argv[2] : nullptr;
    for (auto& line : log_lines) std::snprintf(line, sizeof line, "%40s", "");
    console::install_break_handlers();
    const char* error_text = "";
    console::ConsoleStart start{};
    start.take_unseen_key = game::take_unseen_key;  // q under the notice quits, as in the game
    start.quit_hint = game::quit_hint;
    if (console::start_console(start, error_text) != console::console_started) {
        std::fprintf(stderr, "terminal_probe: %s\n", error_text);
        console::leave_console({});
        return 1;
    }
    console::clear_screen();
    console::set_cursor(0);
    paint_fixed_cells();
    show_state("waiting");
    for (;;) {
        dump_cells(dump_path);
        const console::KeyEvent key = game::wait_player_key();
        log_key(key);
        if (key.character == '!') break;
        if (key.character == '%') {
            show_state("delaying");
            console::delay_ms(1500);
            show_state("delay done");
        }
        if (key.character == '&') console::set_cursor(1);
        if (key.character == '*') console::set_cursor(0);
        if (key.character == '@') show_time_of_day();
        if (key.character == '$') scribble();
    }
    console::clear_screen();
    console::set_cursor(1);
    console::leave_console({});
    return 0;
}
