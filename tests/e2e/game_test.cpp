// The game as a player meets it: the real binary in an 80x25 tmux pane,
// started in a folder of its own with a test item file, the board read back
// from the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;
using namespace std::chrono_literals;

class Game : public testing::Test {
  protected:
    void SetUp() override { folder_.write_items(220); }

    void start() {
        pane_.reset();  // the previous run's server goes first
        pane_.emplace(e2e::PaneOptions{.command = {QBD_GAME_BINARY},
                                       .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
                                       .working_directory = folder_.path()});
        ASSERT_TRUE(pane_->started());
        ASSERT_TRUE(pane_->wait_for_text("Press any key to start.")) << pane_->last_screen().text();
    }

    // Starts a run and leaves the title screen. A board on which an item
    // looks exactly like the robot (a grey #) is dealt again by a new run.
    void start_playing() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            start();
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
        std::set<std::pair<int, int>> touched;
        for (int touches = 0; touches < 24; ++touches) {
            const e2e::Screen screen = pane_->capture();
            const Spot start = robot_;  // where the screen shows the robot
            const auto untouched_next_to = [&](Spot s) {
                return step_onto_item(screen, s, start, [&](Spot n) {
                    return !touched.contains({n.x, n.y});
                });
            };
            const auto path =
                walk(screen, robot_, [&](Spot s) { return untouched_next_to(s).has_value(); });
            ASSERT_TRUE(path) << "no untouched item can be reached\n" << screen.text();
            ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *path));
            ASSERT_NO_FATAL_FAILURE(blank_message_line(*pane_, robot_));
            const std::size_t d = *untouched_next_to(robot_);
            const Spot item = moved(robot_, d);
            touched.insert({item.x, item.y});
            touch_started_ = std::chrono::steady_clock::now();
            pane_->send_keys({step_keys[d]});
            // A description, or the found animation at the end of row 1.
            ASSERT_TRUE(pane_->wait_until([](const e2e::Screen& s) {
                const std::string row = s.row_text(1);
                return row.substr(0, 5) == "test " || row.substr(72) != std::string(8, ' ');
            })) << "robot "
                << robot_.x << "," << robot_.y << " item " << item.x << "," << item.y << "\n"
                << pane_->last_screen().text();
            const std::string row = pane_->last_screen().row_text(1);
            if (row.substr(0, 5) != "test ") {
                ASSERT_TRUE(pane_->wait_for_text(found_text, 10s)) << pane_->last_screen().text();
                return;
            }
            EXPECT_TRUE(shows_a_test_line(row)) << row;
            EXPECT_TRUE(is_robot(cell_of(pane_->last_screen(), robot_)));  // the robot stays
        }
        FAIL() << "touched every item and met no kitten";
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
    }

    GameFolder folder_;
    std::optional<e2e::TmuxPane> pane_;
    Spot robot_{0, 0};
    std::chrono::steady_clock::time_point touch_started_{};
};

struct TitleRow {
    int row;
    int pc_colour;
    std::string_view text;
};

constexpr auto title_rows = std::to_array<TitleRow>({
    {0, 7, "quillbarrowdance, v. 1.1.200"},
    {1, 7, "(c) 2026 by the quillbarrowdance developers."},
    {2, 7, "Free software about one robot searching for one kitten: share it, change it."},
    {4, 15, "In this game, you are robot (#). Your job is to find kitten. This task"},
    {5, 15, "is complicated by the existence of various things which are not kitten."},
    {6, 15, "Robot must touch items to determine if they are kitten or not. The game"},
    {7, 15, "ends when quillbarrowdance. Alternatively, you may end the game by"},
    {8, 15, "hitting the q key or a good old-fashioned Ctrl-C."},
    {10, 15, "See the documentation for more information."},
    {12, 7, "Press any key to start."},
});

TEST_F(Game, TitleScreenCellForCell) {
    start();
    const e2e::Screen& screen = pane_->last_screen();
    std::array<std::string_view, 25> expected{};
    std::array<int, 25> colour{};
    for (const TitleRow& r : title_rows) {
        expected[static_cast<std::size_t>(r.row)] = r.text;
        colour[static_cast<std::size_t>(r.row)] = r.pc_colour;
    }
    for (int row = 0; row < 25; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const std::string_view text = expected[static_cast<std::size_t>(row)];
        EXPECT_EQ(screen.row_text(row), padded(std::string(text), 80));
        for (int column = 0; column < static_cast<int>(text.size()); ++column) {
            EXPECT_TRUE(has_colour(screen.at(column, row), colour[static_cast<std::size_t>(row)]))
                << "column " << column << " fg " << screen.at(column, row).fg;
        }
    }
    EXPECT_FALSE(pane_->cursor_visible());
    pane_->send_keys({"C-c"});  // starts the game: no quit on the title screen
    ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    pane_->send_text("Q");
    expect_clean_exit();
}

TEST_F(Game, BoardTouchStepAndEdge) {
    // Walk up to the nearest item and touch it: its line of the item file,
    // whole. One board in 24 has the kitten there; that run is answered n and
    // a new one dealt.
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
        if (!described) {
            ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
            pane_->send_text("n");
            expect_clean_exit();
        }
    }
    ASSERT_TRUE(described) << "the nearest item was the kitten in ten runs";
    EXPECT_TRUE(shows_a_test_line(pane_->last_screen().row_text(1)))
        << pane_->last_screen().row_text(1);
    EXPECT_TRUE(is_robot(cell_of(pane_->last_screen(), robot_)));

    // A step onto a blank cell blanks the message line.
    const e2e::Screen touched = pane_->last_screen();
    const auto away = walk(touched, robot_, [&](Spot s) { return !(s == robot_); });
    ASSERT_TRUE(away && away->size() == 1);
    ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *away));
    EXPECT_EQ(pane_->last_screen().row_text(1), std::string(80, ' '));

    // At the top edge, Up changes nothing: after Up and Down the robot stands
    // one row below the edge and nothing else differs.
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

// The seed comes from the clock: runs started a few ticks apart deal
// different boards.
TEST_F(Game, RunsDealDifferentBoards) {
    std::set<std::string> boards;
    for (int run = 0; run < 3; ++run) {
        ASSERT_NO_FATAL_FAILURE(start_playing());
        std::string board;
        for (int row = 3; row < 25; ++row) board += pane_->last_screen().row_text(row);
        boards.insert(board);
        pane_->send_text("q");
        expect_clean_exit();
        std::this_thread::sleep_for(120ms);  // a PC tick is 55 ms
    }
    EXPECT_GE(boards.size(), 2u);
}

TEST_F(Game, CtrlCQuitsAndABreakSignalDoesNot) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_TRUE(pane_->signal_program(SIGINT));  // only noted
    const auto step = walk(pane_->last_screen(), robot_, [&](Spot s) { return !(s == robot_); });
    ASSERT_TRUE(step);
    ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *step));  // still playing
    EXPECT_FALSE(pane_->exit_status().has_value());
    pane_->send_keys({"C-c"});
    expect_clean_exit();
}

// F2 cut in two by a slow link is still F2, a lone Esc means nothing, and
// play goes on.
TEST_F(Game, SplitFunctionKeysDoNotQuit) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    pane_->send_keys({"Escape"});
    for (const auto& [first, rest] : {std::pair{"\033", "OQ"}, std::pair{"\033[1;5", "Q"}}) {
        pane_->send_bytes(first);
        std::this_thread::sleep_for(300ms);
        pane_->send_bytes(rest);
    }
    const auto step = walk(pane_->last_screen(), robot_, [&](Spot s) { return !(s == robot_); });
    ASSERT_TRUE(step);
    ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *step));  // still playing
    EXPECT_FALSE(pane_->exit_status().has_value());
    pane_->send_text("q");
    expect_clean_exit();
}

TEST_F(Game, KittenPlayAgainAndNo) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const e2e::Screen first_board = pane_->last_screen();
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
    // Four frames of a second and a pause of one: never sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - touch_started_, 4500ms);
    const e2e::Screen prompt = pane_->last_screen();
    EXPECT_EQ(prompt.row_text(0).substr(0, 32), prompt_text);
    EXPECT_EQ(prompt.at(75, 0).glyph, "\u2665");
    EXPECT_EQ(prompt.at(76, 0).glyph, "\u2665");
    EXPECT_TRUE(has_colour(prompt.at(75, 0), 12) && has_colour(prompt.at(76, 0), 12));
    EXPECT_TRUE(prompt.row_text(1).rfind(found_text, 0) == 0) << prompt.row_text(1);
    EXPECT_EQ(prompt.at(75, 1).glyph, "#");

    pane_->send_keys({"Enter", "q", "Up", "Escape"});  // no answers
    // Nor keypad "." in application mode, cut in two by a slow link.
    pane_->send_bytes("\033O");
    std::this_thread::sleep_for(300ms);
    pane_->send_bytes("n");
    pane_->send_text("y");
    ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    EXPECT_NE(pane_->last_screen().text(), first_board.text());
    const auto robots = robot_candidates(pane_->last_screen());
    if (robots.size() != 1) {  // a grey # item: the second game cannot be read
        pane_->send_text("q");
        expect_clean_exit();
        return;
    }
    robot_ = robots.front();
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
    pane_->send_text("n");
    expect_clean_exit();
}

struct AltCase {
    const char* term;
    bool xterm_meta;  // its description says Alt sets the eighth bit, as in xterm
};

// Alt-Q quits wherever the game runs. xterm sends Alt as the eighth bit by
// default (Alt-q as the character ñ); the game asks it for ESC and the key
// instead (mode 1036), first saving xterm's own setting, and puts that back
// at the end. Other terminals send ESC already and are not asked.
TEST(GameKeys, AltQQuits) {
    for (const AltCase c : {AltCase{"xterm-256color", true}, AltCase{"tmux-256color", false}}) {
        SCOPED_TRACE(c.term);
        GameFolder folder;
        folder.write_items(200);
        const std::string log = folder.path() + "/output";
        e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                            .environment = {std::string("TERM=") + c.term, "LC_ALL=C.UTF-8"},
                            .working_directory = folder.path(),
                            .output_log = log});
        ASSERT_TRUE(pane.wait_for_text("Press any key to start.")) << pane.last_screen().text();
        pane.send_text(" ");
        ASSERT_TRUE(pane.wait_until(board_is_shown)) << pane.last_screen().text();
        pane.send_keys({"M-q"});
        const auto exit = pane.wait_for_exit();
        ASSERT_TRUE(exit && exit->exited && exit->code == 0) << pane.last_screen().text();
        EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));

        const std::string ask = "\033[?1036s\033[?1036h";
        const std::string put_back = "\033[?1036r";
        std::string output;
        const auto deadline = std::chrono::steady_clock::now() + e2e::default_timeout;
        do {  // tmux hands the pane's output to the log in its own time
            std::this_thread::sleep_for(20ms);
            std::ifstream file(log, std::ios::binary);
            output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } while (c.xterm_meta && output.find(put_back) == std::string::npos &&
                 std::chrono::steady_clock::now() < deadline);
        if (c.xterm_meta) {
            const std::size_t asked = output.find(ask);
            EXPECT_NE(asked, std::string::npos) << "asked for at set-up";
            EXPECT_NE(output.find(put_back, asked), std::string::npos) << "and put back";
        } else {
            EXPECT_EQ(output.find("1036"), std::string::npos);
        }
    }
}

}  // namespace
