// The Windows edition as a player meets it: the real .exe under wine's console
// in an 80x25 tmux pane, started in a folder of its own with a test item file,
// the board read back from the screen. wine shows the cells the game writes
// with their colours and hands the game PC scan codes for the keys.
//
// Where wine's console differs from Windows' own, the test says so: it shows
// PC light grey as the terminal's default colour; it does not repaint the
// player's screen buffer when the game switches back to it; it leaves the
// pane's ISIG on, so Ctrl-C typed in the pane is a signal, which wine hands
// the game as CTRL_C_EVENT, never as a key; and it drops Unix environment
// variables whose names hold a backslash, such as the item file override.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;
using namespace std::chrono_literals;

std::string windows_game() {
    const char* exe = std::getenv("QBD_WINDOWS_GAME");
    if (exe == nullptr || *exe == '\0') return "";
    return std::filesystem::absolute(exe).string();
}

// The test build of the game that counts its allocations, built beside it.
std::string counted_game() {
    const std::filesystem::path game = windows_game();
    return (game.parent_path().parent_path() / "tests" / "quillbarrowdance_counted.exe").string();
}

// wine on a Unix terminal, without a display: its console is the pane.
std::vector<std::string> wine_command(const std::string& exe = windows_game()) {
    return {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, exe};
}

const std::vector<std::string> wine_environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8",
                                                   "WINEDEBUG=-all"};

class WineGame : public testing::Test {
  protected:
    void SetUp() override {
        if (windows_game().empty() || std::string(QBD_WINE_PROGRAM).empty())
            GTEST_SKIP() << "set QBD_WINDOWS_GAME to the .exe of the windows preset";
        grey_shown_as = -1;
        folder_.write_items(220);
    }

    void start() {
        pane_.reset();
        pane_.emplace(e2e::PaneOptions{.command = wine_command(exe_),
                                       .environment = environment_,
                                       .working_directory = folder_.path()});
        ASSERT_TRUE(pane_->started());
        ASSERT_TRUE(pane_->wait_for_text("Press any key to start.", 30s))
            << pane_->last_screen().text();
    }

    // As in the Unix tests: a board with a grey # item is dealt again.
    void start_playing() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(start());
            pane_->send_text("x");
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

    // A step off to a free cell and back blanks the message line, so the next
    // touch shows on a blank line.
    void blank_message_line() {
        const e2e::Screen screen = pane_->capture();
        if (screen.row_text(1).substr(0, 72) == std::string(72, ' ')) return;
        for (std::size_t d = 0; d < steps.size(); ++d) {
            const Spot away = moved(robot_, steps[d]);
            if (!on_board(away) || cell_of(screen, away).glyph != " ") continue;
            pane_->send_keys({steps[d].key, steps[d ^ 1].key});
            ASSERT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
                return is_robot(cell_of(s, robot_)) && !is_robot(cell_of(s, away)) &&
                       s.row_text(1).substr(0, 72) == std::string(72, ' ');
            })) << pane_->last_screen().text();
            return;
        }
        FAIL() << "the robot is walled in by items\n" << screen.text();
    }

    // Touches items, nearest first, until the found message shows.
    void find_kitten() {
        std::set<std::pair<int, int>> touched;
        for (int touches = 0; touches < 24; ++touches) {
            const e2e::Screen screen = pane_->capture();
            const Spot start = robot_;
            const auto untouched_next_to = [&](Spot s) {
                return step_onto_item(screen, s, start, [&](Spot n) {
                    return !touched.contains({n.x, n.y});
                });
            };
            const auto path =
                walk(screen, robot_, [&](Spot s) { return untouched_next_to(s).has_value(); });
            ASSERT_TRUE(path) << "no untouched item can be reached\n" << screen.text();
            ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *path));
            ASSERT_NO_FATAL_FAILURE(blank_message_line());
            const std::size_t d = *untouched_next_to(robot_);
            const Spot item = moved(robot_, steps[d]);
            touched.insert({item.x, item.y});
            touch_started_ = std::chrono::steady_clock::now();
            pane_->send_keys({steps[d].key});
            ASSERT_TRUE(pane_->wait_until([](const e2e::Screen& s) {
                const std::string row = s.row_text(1);
                return row.substr(0, 5) == "test " || row.substr(72) != std::string(8, ' ');
            })) << pane_->last_screen().text();
            const std::string row = pane_->last_screen().row_text(1);
            if (row.substr(0, 5) != "test ") {
                ASSERT_TRUE(pane_->wait_for_text(found_text, 10s)) << pane_->last_screen().text();
                return;
            }
            EXPECT_TRUE(shows_a_test_line(row)) << row;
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
        // wine's console keeps the last frame of the game's buffer on the
        // pane; the game's last frame is a blank screen.
        const e2e::Screen after = pane_->capture();
        for (int row = 0; row < 25; ++row) EXPECT_EQ(after.row_text(row), std::string(80, ' '));
    }

    std::string exe_ = windows_game();
    std::vector<std::string> environment_ = wine_environment;
    GameFolder folder_;
    std::optional<e2e::TmuxPane> pane_;
    Spot robot_{0, 0};
    std::chrono::steady_clock::time_point touch_started_{};
};

// Cell for cell what the Unix edition shows in the same pane, grey being the
// default colour under wine.
TEST_F(WineGame, TitleScreenCellForCellAsOnUnix) {
    e2e::TmuxPane unix_pane({.command = {QBD_GAME_BINARY},
                             .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
                             .working_directory = folder_.path()});
    ASSERT_TRUE(unix_pane.wait_for_text("Press any key to start."))
        << unix_pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(start());
    const e2e::Screen unix_title = unix_pane.last_screen();
    const e2e::Screen title = pane_->last_screen();
    EXPECT_EQ(title.row_text(0), padded("quillbarrowdance, v. 1.1.200", 80));
    EXPECT_EQ(title.row_text(12), padded("Press any key to start.", 80));
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
            const e2e::Cell& expected = unix_title.at(column, row);
            const e2e::Cell& shown = title.at(column, row);
            EXPECT_EQ(shown.glyph, expected.glyph);
            if (expected.glyph == " ") continue;  // blanks: only their glyph is seen
            EXPECT_EQ(shown.fg, expected.fg == 7 ? -1 : expected.fg);
        }
    }
    EXPECT_FALSE(pane_->cursor_visible());
    unix_pane.send_text("q");
    unix_pane.send_text("q");
    pane_->send_text("q");  // starts the game: no quit on the title screen
    ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    pane_->send_text("q");
    expect_clean_exit();
}

TEST_F(WineGame, TouchStepAndEdge) {
    bool described = false;
    e2e::Screen board;
    for (int attempt = 0; attempt < 10 && !described; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(start_playing());
        board = pane_->last_screen();
        EXPECT_EQ(items_on(board, robot_).size(), 24u);
        const auto any = [](Spot) { return true; };
        const Spot start = robot_;
        const auto to_item = walk(board, robot_, [&](Spot s) {
            return step_onto_item(board, s, start, any).has_value();
        });
        ASSERT_TRUE(to_item);
        ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *to_item));
        const std::size_t into = *step_onto_item(board, robot_, start, any);
        pane_->send_keys({steps[into].key});
        ASSERT_TRUE(pane_->wait_until(
            [](const e2e::Screen& s) { return s.row_text(1) != std::string(80, ' '); }));
        described = pane_->last_screen().row_text(1).substr(72) == std::string(8, ' ');
        if (!described) {  // the nearest item was the kitten
            ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
            pane_->send_text("n");
            expect_clean_exit();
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

    // At the top edge Up changes nothing: after Up and Down the robot stands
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
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            if (column == robot_.x - 1 && (row == 3 || row == 4)) continue;
            EXPECT_EQ(after.at(column, row).glyph, at_edge.at(column, row).glyph)
                << column << "," << row;
        }

    pane_->send_text("q");
    expect_clean_exit();
}

// On Windows' own console, processed input is off and Ctrl-C is a key that
// quits. wine turns it into CTRL_C_EVENT instead, as Unix turns a SIGINT
// from outside into a break: noted, and the game plays on.
TEST_F(WineGame, CtrlCEventIsOnlyNoted) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    pane_->send_keys({"C-c"});
    const auto step = walk(pane_->last_screen(), robot_, [&](Spot s) { return !(s == robot_); });
    ASSERT_TRUE(step);
    ASSERT_NO_FATAL_FAILURE(walk_along(*pane_, robot_, *step));  // still playing
    EXPECT_FALSE(pane_->exit_status().has_value());
    pane_->send_text("Q");
    expect_clean_exit();
}

TEST_F(WineGame, KittenFoundThenNo) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
    EXPECT_GE(std::chrono::steady_clock::now() - touch_started_, 4500ms);
    const e2e::Screen prompt = pane_->last_screen();
    EXPECT_EQ(prompt.at(75, 0).glyph, "\u2665");
    EXPECT_TRUE(has_colour(prompt.at(75, 0), 12));
    EXPECT_TRUE(prompt.row_text(1).rfind(found_text, 0) == 0) << prompt.row_text(1);
    pane_->send_keys({"Enter", "q", "Up"});  // no answers
    pane_->send_text("n");
    expect_clean_exit();
}

// Nothing is allocated once the title screen is up: a whole game, another
// board, steps and a quit, in the test build that counts the allocator's
// calls (those the C++ runtime and the game make; wine's own DLLs allocate
// from their heaps, unseen).
TEST_F(WineGame, NothingIsAllocatedOnceItRuns) {
    exe_ = counted_game();
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_;
    const std::string counts = folder_.path() + "/counts.txt";
    environment_.push_back("QBD_ALLOC_COUNTS=" + counts);
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
    pane_->send_text("y");
    ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    pane_->send_keys({"Up", "Left", "Down", "Right"});
    pane_->send_text("q");
    expect_clean_exit();
    std::ifstream file(counts);
    std::string start_up_word, after_word;
    long long start_up = -1, after = -1;
    file >> start_up_word >> start_up >> after_word >> after;
    EXPECT_EQ(after_word, "after");
    EXPECT_GE(start_up, 1);  // the counter counts
    EXPECT_EQ(after, 0);
}

// Runs the .exe in folder with no console at all: standard output and error,
// and the exit status.
struct Uncontained {
    std::string output;
    std::string errors;
    int status = -1;
};

Uncontained run_without_console(const std::string& folder) {
    Uncontained run;
    const std::string error_file = folder + "/stderr.txt";
    run.output = e2e::run_program(
        {"sh", "-c",
         "cd \"$1\" && exec env -u DISPLAY WINEDEBUG=-all \"$2\" \"$3\" </dev/null 2>\"$4\"", "sh",
         folder, QBD_WINE_PROGRAM, windows_game(), error_file},
        &run.status);
    std::ifstream file(error_file, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return run;
}

TEST_F(WineGame, LoadFailurePrintsExactlyTheMessage) {
    struct Case {
        int lines;  // -1: no item file at all
        const char* reason;
    };
    for (const Case c : {Case{-1, "no item file"}, Case{199, "one line short"}}) {
        SCOPED_TRACE(c.reason);
        GameFolder folder;
        if (c.lines >= 0) folder.write_items(c.lines);
        const Uncontained run = run_without_console(folder.path());
        EXPECT_EQ(run.output, load_failure);  // its own CR LF, no CR added
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(run.errors, "");

        // In the console: the message is all there is.
        e2e::TmuxPane pane({.command = wine_command(),
                            .environment = wine_environment,
                            .working_directory = folder.path()});
        ASSERT_TRUE(pane.started());
        const auto exit = pane.wait_for_exit(30s);
        ASSERT_TRUE(exit && exit->exited && exit->code == 0);
        const e2e::Screen screen = pane.capture();
        EXPECT_EQ(screen.row_text(0), padded("Error: Loading NKI file failed", 80));
        for (int row = 1; row < 25; ++row) EXPECT_EQ(screen.row_text(row), std::string(80, ' '));
        EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
    }
}

// Loaded, but no console to play in: one line on standard error, status 1.
TEST_F(WineGame, WithoutAConsoleSaysSoAndEnds) {
    const Uncontained run = run_without_console(folder_.path());
    EXPECT_EQ(run.output, "");
    // Standard error stays in text mode: Windows ends the line with CR LF.
    EXPECT_EQ(run.errors, "quillbarrowdance: standard input and output must be a terminal\r\n");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
}

// The Windows name of a Unix path, on wine's drive Z:.
std::string windows_path(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// The override names the item file, its name in any case, with a Windows
// path. wine does not pass such a name on from Unix, so cmd sets it.
TEST_F(WineGame, OverrideNamesTheItemFile) {
    GameFolder elsewhere;
    elsewhere.write_items(200);
    std::error_code ignored;
    std::filesystem::remove(folder_.item_file(), ignored);
    const std::string line = "set NKI\\Classic.NKI=" + windows_path(elsewhere.item_file()) + "&& " +
                             windows_path(windows_game());
    e2e::TmuxPane pane({.command = {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, "cmd", "/c", line},
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.wait_for_text("Press any key to start.", 30s)) << pane.last_screen().text();
    pane.send_text("x");
    ASSERT_TRUE(pane.wait_until(board_is_shown)) << pane.last_screen().text();
    pane.send_text("q");
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
}

}  // namespace
