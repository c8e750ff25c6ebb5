// What the game's end-to-end tests share: a folder of its own with a test
// item file, and the board read back from the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/capabilities.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/support/board_walk.h"

namespace game_e2e {

inline constexpr std::string_view found_text = "You found kitten! Way to go, robot!";
inline constexpr std::string_view prompt_text = "Do you want to play again? (Y/N)";
inline constexpr std::string_view load_failure = "Error: Loading NKI file failed\r\n";

// Line i of the test item file; lines past 200 must never be shown.
inline std::string test_line(int i) {
    if (i > 200) return "line " + std::to_string(i) + " is past the 200th and never shown";
    std::string line = "test description " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < 20 + i % 50) line += static_cast<char>('a' + i % 26);
    return line;
}

inline std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A folder of its own for one run of the game, removed at the end.
class GameFolder {
  public:
    GameFolder() {
        char pattern[] = "/tmp/qbd-game-XXXXXX";
        path_ = mkdtemp(pattern) != nullptr ? pattern : "";
        std::filesystem::create_directory(path_ + "/nki");
    }
    ~GameFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string item_file() const { return path_ + "/nki/classic.nki"; }

    void write_items(int lines) const {
        std::ofstream file(item_file(), std::ios::binary);
        for (int i = 1; i <= lines; ++i) file << test_line(i) << "\r\n";
    }

  private:
    std::string path_;
};

// How the pane shows PC light grey (7): as colour 7 from the Unix edition,
// as the terminal's default colour (-1) from wine's console.
inline int grey_shown_as = 7;

inline bool has_colour(const e2e::Cell& cell, int pc_foreground) {
    if (pc_foreground == 7) return cell.fg == grey_shown_as;
    return cell.fg == console::terminal::terminal_colour[static_cast<std::size_t>(pc_foreground)];
}

inline bool is_robot(const e2e::Cell& cell) {
    return cell.glyph == "#" && has_colour(cell, 7);
}

using Spot = board_walk::Spot;
using board_walk::moved;
using board_walk::on_board;

inline const e2e::Cell& cell_of(const e2e::Screen& screen, Spot s) {
    return screen.at(s.x - 1, s.y + 2);
}

inline std::vector<Spot> robot_candidates(const e2e::Screen& screen) {
    std::vector<Spot> found;
    for (int y = 1; y <= 22; ++y)
        for (int x = 1; x <= 80; ++x)
            if (is_robot(cell_of(screen, {x, y}))) found.push_back({x, y});
    return found;
}

inline std::vector<Spot> items_on(const e2e::Screen& screen, Spot robot) {
    std::vector<Spot> found;
    for (int y = 1; y <= 22; ++y)
        for (int x = 1; x <= 80; ++x)
            if (cell_of(screen, {x, y}).glyph != " " && !(Spot{x, y} == robot))
                found.push_back({x, y});
    return found;
}

// The arrow keys by tmux's names, in the order of board_walk::directions.
inline constexpr std::array<const char*, 4> step_keys = {"Up", "Down", "Left", "Right"};
static_assert(step_keys.size() == board_walk::directions.size());

// The step from `from` onto a neighbouring item (never the robot's own cell)
// that accepted takes, if there is one.
template <typename Accept>
std::optional<std::size_t> step_onto_item(const e2e::Screen& screen, Spot from, Spot robot,
                                          Accept accepted) {
    for (std::size_t d = 0; d < step_keys.size(); ++d) {
        const Spot n = moved(from, d);
        if (on_board(n) && !(n == robot) && cell_of(screen, n).glyph != " " && accepted(n))
            return d;
    }
    return std::nullopt;
}

// Shortest walk over blank cells from the robot to a cell that satisfies goal.
template <typename Goal>
std::optional<std::vector<std::size_t>> walk(const e2e::Screen& screen, Spot robot, Goal goal) {
    const auto blank = [&screen](Spot s) { return cell_of(screen, s).glyph == " "; };
    return board_walk::shortest_walk(robot, blank, goal);
}

// Sends the walk as one burst of keys and waits until the robot stands at
// its end, where robot then points.
inline void walk_along(e2e::TmuxPane& pane, Spot& robot, const std::vector<std::size_t>& path) {
    if (path.empty()) return;
    std::vector<std::string> keys;
    Spot end = robot;
    for (const std::size_t d : path) {
        keys.emplace_back(step_keys[d]);
        end = moved(end, d);
    }
    pane.send_keys(keys);
    ASSERT_TRUE(pane.wait_until([&](const e2e::Screen& s) { return is_robot(cell_of(s, end)); }))
        << "walking " << path.size() << " steps from " << robot.x << "," << robot.y << " to "
        << end.x << "," << end.y << "\n"
        << pane.last_screen().text();
    robot = end;
}

inline bool message_line_blank(const e2e::Screen& screen) {
    return screen.row_text(1).substr(0, 72) == std::string(72, ' ');
}

// A touch is seen by what it paints on the message line, so the line must
// not still show the previous description (which may be the same one): a
// step off to a free cell and back blanks it.
inline void blank_message_line(e2e::TmuxPane& pane, Spot robot) {
    const e2e::Screen screen = pane.capture();
    if (message_line_blank(screen)) return;
    for (std::size_t d = 0; d < step_keys.size(); ++d) {
        const Spot away = moved(robot, d);
        if (!on_board(away) || cell_of(screen, away).glyph != " ") continue;
        const std::size_t back = d ^ 1;  // Up/Down and Left/Right are pairs
        pane.send_keys({step_keys[d], step_keys[back]});
        ASSERT_TRUE(pane.wait_until([&](const e2e::Screen& s) {
            return is_robot(cell_of(s, robot)) && !is_robot(cell_of(s, away)) &&
                   message_line_blank(s);
        })) << pane.last_screen().text();
        return;
    }
    FAIL() << "the robot is walled in by items\n" << screen.text();
}

inline bool board_is_shown(const e2e::Screen& screen) {
    if (screen.row_text(0).rfind("quillbarrowdance, v. 1.1.200", 0) != 0) return false;
    for (int column = 0; column < 80; ++column)
        if (screen.at(column, 2).glyph != "-") return false;
    int filled = 0;
    for (int row = 3; row < 25; ++row)
        for (int column = 0; column < 80; ++column) filled += screen.at(column, row).glyph != " ";
    return filled == 25;  // 24 items and the robot
}

}  // namespace game_e2e
