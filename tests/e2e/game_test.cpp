// The game as a player meets it: the real binary in an 80x25 tmux pane,
// started in a folder of its own with a test item file, the board read back
// from the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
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

// The Unix edition, started straight in the pane.
class Game : public PlayedGame {
  protected:
    Game()
        : PlayedGame({.command = {QBD_GAME_BINARY},
                      .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"}}) {}
};

TEST_F(Game, TitleScreenCellForCell) {
    start();
    const e2e::Screen& screen = pane_->last_screen();
    std::array<std::string_view, 25> expected{};
    std::array<int, 25> colour{};
    for (const screen_texts::TitleRow& r : screen_texts::title_screen) {
        expected[static_cast<std::size_t>(r.row)] = r.text;
        colour[static_cast<std::size_t>(r.row)] = r.colour;
    }
    const std::string title = test_support::game_title();
    expected[screen_texts::title_row] = title;
    colour[screen_texts::title_row] = screen_texts::title_line_colour;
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
    touch_step_and_edge();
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
    ASSERT_NO_FATAL_FAILURE(expect_still_playing());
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
    ASSERT_NO_FATAL_FAILURE(expect_still_playing());
    pane_->send_text("q");
    expect_clean_exit();
}

TEST_F(Game, KittenPlayAgainAndNo) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const e2e::Screen first_board = pane_->last_screen();
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_NO_FATAL_FAILURE(expect_found_prompt());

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
        ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt)) << pane.last_screen().text();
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
