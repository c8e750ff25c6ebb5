// What the Windows console side writes for the frames of a game: the headless
// game played with scripted keys, and at every wait (a key read, a clock
// step of a delay) the cell diff the Windows side would send, one console
// write per rectangle. Prints writes and cells per kind of frame.
//
//   windows_frames [--games N]
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "console/windows/cell_diff.h"
#include "game/play.h"
#include "game/screens.h"
#include "random/random.h"
#include "tests/support/random_player.h"

namespace {

using Frame = std::array<std::uint8_t, console::video_bytes>;

struct Figures {
    std::vector<int> writes;
    std::vector<int> cells;
};

std::map<std::string, Figures> figures;
Frame shown{};
bool shown_known = false;
std::string pending = "title screen";
// 11:59:57, a multiple of the 55 ms clock steps and of whole seconds.
constexpr std::uint32_t start_ms = 43197000;
int games_wanted = 20;
int games_done = 0;
std::mt19937 generator{20261223};

// What the Windows host does before it blocks: the diff since the last frame.
void present(const std::string& kind) {
    const console::windows::CellDiff diff =
        shown_known ? console::windows::diff_cells(shown, console::video_memory())
                    : console::windows::whole_screen();
    const std::string label = diff.count == 0 ? "nothing changed (" + kind + ")" : kind;
    figures[label].writes.push_back(diff.count);
    figures[label].cells.push_back(diff.cells);
    std::copy(console::video_memory().begin(), console::video_memory().end(), shown.begin());
    shown_known = true;
}

bool message_line_blank() {
    for (std::int32_t column = 0; column < 72; ++column)
        if (console::headless_character(80 + column) != ' ') return false;
    return true;
}

// The label of what key will do, from the board the game holds.
std::string effect_of(const console::BiosKey& key) {
    const board::CellPosition robot = game::robot_position();
    std::int32_t x = robot.x;
    std::int32_t y = robot.y;
    if (key.scan_code == console::scan_up)
        --y;
    else if (key.scan_code == console::scan_down)
        ++y;
    else if (key.scan_code == console::scan_left)
        --x;
    else if (key.scan_code == console::scan_right)
        ++x;
    else
        return "other key";
    if (x < 1 || x > board::board_columns || y < 1 || y > board::board_rows)
        return "step off the edge";
    const std::int32_t code = game::current_board()[static_cast<std::size_t>(
        board::cell_index(board::board_columns, x, y))];
    if (code <= 0) return message_line_blank() ? "step" : "step blanking a description";
    return code % 10 == 1 ? "kitten touched: first animation frame" : "description";
}

console::BiosKey next_key() {
    if (pending == "title screen") {
        pending = "first board";
        return {'x', 0x2D, 0};
    }
    if (random_player::prompt_shown()) {
        ++games_done;
        pending = "new board";
        return games_done < games_wanted ? random_player::answer_yes : random_player::answer_no;
    }
    const console::BiosKey key = generator() % 10 < 6 ? random_player::towards_kitten()
                                                      : random_player::arrows[generator() % 4];
    pending = effect_of(key);
    return key;
}

// The game waits for a key: the frame goes out first.
console::BiosKey supply_key() {
    present(pending);
    return next_key();
}

// A delay of the found sequence begins: the Windows host shows the frame and
// sleeps to the delay's end in one wait.
void at_delay() {
    present("found sequence, as a delay begins");
}

// 200 descriptions of many lengths, none longer than the message line.
void fill_items() {
    const std::string filler = " and a little more to say about it, which goes on for a while";
    std::int32_t i = 1;
    for (items::ItemEntry& entry : game::item_table()) {
        std::string line = "test item " + std::to_string(i) + ":";
        line += filler.substr(0, static_cast<std::size_t>((i * 37) % 58));
        line.resize(72, ' ');
        std::memcpy(entry.data(), line.data(), 72);
        ++i;
    }
}

int median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--games") == 0)
        games_wanted = std::max(1, std::atoi(argv[2]));
    fill_items();
    console::headless_reset();
    console::headless_set_key_source(supply_key);
    console::headless_set_clock_grain(55);
    console::headless_set_clock(start_ms);
    console::headless_set_clock_watcher(at_delay);
    rng::seed_random(rng::valid_seed(4242));
    console::clear_screen();
    console::set_cursor(0);
    static_cast<void>(game::show_game_title(1));
    game::show_instructions();
    static_cast<void>(console::wait_key());
    static_cast<void>(game::run_games());
    present("shutdown");

    std::printf("%d games; console writes and cells written per frame (one frame per wait)\n",
                games_done);
    std::printf("%-44s %7s %14s %16s\n", "frame", "frames", "writes med/max", "cells med/max");
    for (const auto& [kind, f] : figures)
        std::printf("%-44s %7zu %7d/%-6d %8d/%-7d\n", kind.c_str(), f.writes.size(),
                    median(f.writes), *std::max_element(f.writes.begin(), f.writes.end()),
                    median(f.cells), *std::max_element(f.cells.begin(), f.cells.end()));
    return 0;
}
