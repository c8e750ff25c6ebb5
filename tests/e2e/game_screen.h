// What the game's end-to-end tests share: a folder of its own with a test
// item file, the board read back from the screen, and one fixture that plays
// the game the same way whichever edition a run starts.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/unix/capabilities.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/support/board_walk.h"
#include "tests/support/game_reading.h"
#include "tests/support/utf8.h"

namespace e2e {

// How the game reads a pane's cell (tests/support/game_reading.h).
inline bool is_blank(const Cell& cell) {
    return cell.glyph == " ";
}
inline bool shows(const Cell& cell, char32_t glyph) {
    return cell.glyph == test_support::utf8_of(glyph);
}

}  // namespace e2e

namespace game_e2e {

using game_reading::found_text;
inline constexpr std::string_view prompt_text = game_reading::again_prompt;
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

// What the Unix edition shows at (column, row) outside the 80x25 cells of a
// larger window: the screen's edge right of column 79 and below row 24, the
// keys on the row below that, and blanks elsewhere.
inline std::string outside_glyph(int column, int row) {
    constexpr std::string_view keys = "arrows move   q quits   Ctrl-Z suspends";
    if (column == 80 && row < 25) return "\u2502";
    if (row == 25 && column < 80) return "\u2500";
    if (row == 25 && column == 80) return "\u2518";
    if (row == 26 && column < static_cast<int>(keys.size()))
        return std::string(1, keys[static_cast<std::size_t>(column)]);
    return " ";
}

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
    return game_reading::board_cell(screen, s);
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
    return game_reading::message_blank(screen);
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
    return game_reading::board_shown(screen);
}

// A run whose item file fails to load, in a pane of its own: it ends with
// status 1 within timeout, having shown the two lines of the failure (why
// the second) and nothing else, and the terminal keeps its modes.
inline void expect_load_failure_alone(e2e::PaneOptions options, const std::string& why,
                                      std::chrono::milliseconds timeout = e2e::default_timeout) {
    e2e::TmuxPane pane(std::move(options));
    ASSERT_TRUE(pane.started());
    const auto exit = pane.wait_for_exit(timeout);
    ASSERT_TRUE(exit && exit->exited && exit->code == 1);
    const e2e::Screen screen = pane.capture();
    EXPECT_EQ(screen.row_text(0), padded("Error: Loading NKI file failed", 80));
    EXPECT_EQ(screen.row_text(1), padded(why, 80));
    for (int row = 2; row < 25; ++row) EXPECT_EQ(screen.row_text(row), std::string(80, ' '));
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

// The found animation has begun: something in columns 72..79 of row 1.
inline bool animating(const e2e::Screen& s) {
    for (int column = 72; column < 80; ++column)
        if (s.at(column, 1).glyph != " ") return true;
    return false;
}

using TouchSeen = std::function<void(const e2e::Screen& before, const e2e::Screen& after)>;

// Touches untouched items, nearest first, each from a blank message line,
// until the kitten's touch starts the found animation; before_kitten is then
// the screen before that touch. touching() runs as each touch's key is sent;
// each description goes to shown with the screens around the touch, once
// the robot and the item are seen to have stayed where they were.
inline void touch_until_kitten(e2e::TmuxPane& pane, Spot& robot,
                               const std::function<void()>& touching, const TouchSeen& shown,
                               e2e::Screen& before_kitten) {
    std::set<std::pair<int, int>> touched;
    for (int touches = 0; touches < 24; ++touches) {
        const e2e::Screen screen = pane.capture();
        // The robot's cell on this capture is no item, also once it walked off.
        const Spot start = robot;
        const auto next_to = [&](Spot s) {
            return step_onto_item(screen, s, start, [&](Spot n) {
                return !touched.contains({n.x, n.y});
            });
        };
        const auto path = walk(screen, robot, [&](Spot s) { return next_to(s).has_value(); });
        ASSERT_TRUE(path) << "no untouched item can be reached\n" << screen.text();
        ASSERT_NO_FATAL_FAILURE(walk_along(pane, robot, *path));
        const std::size_t d = *next_to(robot);
        const Spot item = moved(robot, d);
        touched.insert({item.x, item.y});
        ASSERT_NO_FATAL_FAILURE(blank_message_line(pane, robot));
        const e2e::Screen before = pane.capture();
        if (touching) touching();
        pane.send_keys({step_keys[d]});
        // A description on the blank line, or the animation: one of them
        // comes, however long the game takes on a busy machine.
        ASSERT_TRUE(pane.wait_until([](const e2e::Screen& s) {
            return animating(s) || !message_line_blank(s);
        })) << "robot "
            << robot.x << "," << robot.y << " item " << item.x << "," << item.y << "\n"
            << pane.last_screen().text();
        if (animating(pane.last_screen())) {
            before_kitten = before;
            return;
        }
        const e2e::Screen& after = pane.last_screen();
        ASSERT_TRUE(is_robot(cell_of(after, robot)) &&
                    cell_of(after, item).glyph == cell_of(before, item).glyph)
            << "touching " << item.x << "," << item.y << " from " << robot.x << "," << robot.y
            << " moved the robot\n"
            << before.text() << "\n"
            << after.text();
        if (shown) shown(before, after);
    }
    FAIL() << "touched every item and met no kitten";
}

// How a run of the game starts in the pane, and what that edition's
// terminal shows differently.
struct RunStart {
    std::vector<std::string> command;
    std::vector<std::string> environment;
    std::chrono::milliseconds title_within = e2e::default_timeout;  // wine starts slowly
    int grey_shown_as = 7;
    bool blank_after_exit = false;  // the player's screen comes back blank
};

// One game at a time in a pane of its own, in a folder of its own with 220
// lines of test items. Each edition's tests derive it with their RunStart
// and play the same scenarios on it.
class PlayedGame : public testing::Test {
  protected:
    explicit PlayedGame(RunStart how) : run_(std::move(how)) {}

    void SetUp() override {
        grey_shown_as = run_.grey_shown_as;
        folder_.write_items(220);
    }

    // Starts a run and waits for the title screen.
    void start() {
        pane_.reset();  // the previous run's server goes first
        pane_.emplace(e2e::PaneOptions{.command = run_.command,
                                       .environment = run_.environment,
                                       .working_directory = folder_.path()});
        ASSERT_TRUE(pane_->started());
        ASSERT_TRUE(pane_->wait_for_text(game_reading::start_prompt, run_.title_within))
            << pane_->last_screen().text();
    }

    // Starts a run and leaves the title screen. A board on which an item
    // looks exactly like the robot (a grey #) is dealt again by a new run.
    void start_playing() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(start());
            pane_->send_text("q");  // any key starts the game, q included
            ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
            const auto robots = robot_candidates(pane_->last_screen());
            if (robots.size() == 1) {
                robot_ = robots.front();
                return;
            }
            pane_->send_text("q");
            ASSERT_TRUE(pane_->wait_for_exit());
        }
        FAIL() << "no board without a grey # item in ten runs";
    }

    // Touches items, nearest first, until the kitten shows up; returns when
    // the found message is on the screen.
    void find_kitten() {
        const auto touching = [this] {
            touch_started_ = std::chrono::steady_clock::now();
            if (before_touch_) before_touch_();
        };
        const auto shown = [](const e2e::Screen&, const e2e::Screen& after) {
            EXPECT_TRUE(shows_a_test_line(after.row_text(1))) << after.row_text(1);
        };
        e2e::Screen before_kitten;
        ASSERT_NO_FATAL_FAILURE(touch_until_kitten(*pane_, robot_, touching, shown, before_kitten));
        ASSERT_TRUE(pane_->wait_for_text(found_text, std::chrono::seconds(10)))
            << pane_->last_screen().text();
    }

    // The game plays on: a step onto a free cell moves the robot, and the
    // program has not ended.
    void expect_still_playing() {
        const auto step =
            walk(pane_->last_screen(), robot_, [&](Spot s) { return !(s == robot_); });
        ASSERT_TRUE(step);
        ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *step));
        EXPECT_FALSE(pane_->exit_status().has_value());
    }

    // After find_kitten: four frames of a second and a pause of one, never
    // sooner, then the prompt with its two red hearts over the found message.
    void expect_found_prompt() {
        ASSERT_TRUE(pane_->wait_for_text(prompt_text, std::chrono::seconds(15)))
            << pane_->last_screen().text();
        EXPECT_GE(std::chrono::steady_clock::now() - touch_started_,
                  std::chrono::milliseconds(4500));
        const e2e::Screen prompt = pane_->last_screen();
        EXPECT_EQ(prompt.row_text(0).substr(0, 32), prompt_text);
        EXPECT_EQ(prompt.at(75, 0).glyph, "\u2665");
        EXPECT_EQ(prompt.at(76, 0).glyph, "\u2665");
        EXPECT_TRUE(has_colour(prompt.at(75, 0), 12) && has_colour(prompt.at(76, 0), 12));
        EXPECT_TRUE(prompt.row_text(1).rfind(found_text, 0) == 0) << prompt.row_text(1);
        EXPECT_EQ(prompt.at(75, 1).glyph, "#");
    }

    static bool shows_a_test_line(const std::string& row) {
        for (int i = 1; i <= 200; ++i)
            if (row == padded(test_line(i), 80)) return true;
        return false;
    }

    void expect_clean_exit() {
        const auto status = pane_->wait_for_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
        EXPECT_EQ(e2e::modes_of(pane_->stty_after()), e2e::modes_of(pane_->stty_before()));
        EXPECT_EQ(pane_->pane_modes(), e2e::untouched_pane_modes);
        if (!run_.blank_after_exit) return;
        const e2e::Screen after = pane_->capture();
        for (int row = 0; row < 25; ++row) EXPECT_EQ(after.row_text(row), std::string(80, ' '));
    }

    // Walks up to the nearest item and touches it: its line of the item
    // file, whole. One board in 24 has the kitten there; that run is answered
    // n and a new one dealt. Then a step onto a blank cell blanks the message
    // line, and at the top edge Up changes nothing.
    void touch_step_and_edge() {
        e2e::Screen board;
        bool described = false;
        for (int attempt = 0; attempt < 10 && !described; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(start_playing());
            board = pane_->last_screen();
            EXPECT_EQ(board.row_text(1), std::string(80, ' '));
            EXPECT_EQ(items_on(board, robot_).size(), 24u);
            const auto any = [](Spot) { return true; };
            const Spot start = robot_;
            const auto to_item = walk(board, robot_, [&](Spot s) {
                return step_onto_item(board, s, start, any).has_value();
            });
            ASSERT_TRUE(to_item);
            ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *to_item));
            const std::size_t into = *step_onto_item(board, robot_, start, any);
            pane_->send_keys({step_keys[into]});
            ASSERT_TRUE(pane_->wait_until(
                [](const e2e::Screen& s) { return s.row_text(1) != std::string(80, ' '); }));
            described = pane_->last_screen().row_text(1).substr(72) == std::string(8, ' ');
            if (!described) {  // the nearest item was the kitten
                ASSERT_TRUE(pane_->wait_for_text(prompt_text, std::chrono::seconds(15)))
                    << pane_->last_screen().text();
                pane_->send_text("n");
                ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
            }
        }
        ASSERT_TRUE(described) << "the nearest item was the kitten in ten runs";
        EXPECT_TRUE(shows_a_test_line(pane_->last_screen().row_text(1)))
            << pane_->last_screen().row_text(1);
        EXPECT_TRUE(is_robot(cell_of(pane_->last_screen(), robot_)));

        // A step onto a blank cell blanks the message line and moves the robot.
        const e2e::Screen touched = pane_->last_screen();
        const auto away = walk(touched, robot_, [&](Spot s) { return !(s == robot_); });
        ASSERT_TRUE(away && away->size() == 1);
        const Spot before = robot_;
        ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *away));
        EXPECT_EQ(pane_->last_screen().row_text(1), std::string(80, ' '));
        EXPECT_EQ(cell_of(pane_->last_screen(), before).glyph, " ");

        // At the top edge, Up changes nothing: after Up and Down the robot
        // stands one row below the edge and nothing else differs.
        const auto to_edge = walk(pane_->capture(), robot_, [&](Spot s) {
            return s.y == 1 && cell_of(board, {s.x, 2}).glyph == " ";
        });
        ASSERT_TRUE(to_edge);
        ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *to_edge));
        const e2e::Screen at_edge = pane_->capture();
        pane_->send_keys({"Up", "Down"});
        const Spot below{robot_.x, 2};
        ASSERT_TRUE(
            pane_->wait_until([&](const e2e::Screen& s) { return is_robot(cell_of(s, below)); }));
        const e2e::Screen after = pane_->last_screen();
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                if (column == robot_.x - 1 && (row == 3 || row == 4)) continue;
                EXPECT_EQ(after.at(column, row).glyph, at_edge.at(column, row).glyph)
                    << column << "," << row;
            }
        }
        EXPECT_EQ(cell_of(after, robot_).glyph, " ");

        pane_->send_text("Q");
        expect_clean_exit();
    }

    RunStart run_;
    GameFolder folder_;
    std::optional<e2e::TmuxPane> pane_;
    Spot robot_{0, 0};
    std::chrono::steady_clock::time_point touch_started_{};
    std::function<void()> before_touch_;  // runs as each touch is sent
};

}  // namespace game_e2e
