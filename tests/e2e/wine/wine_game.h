// The Windows edition in an 80x25 tmux pane under wine's console, for the
// end-to-end tests and the wine figures: the .exe started in a folder of its
// own with a test item file, the board read back from the screen with the
// Unix tests' helpers.
//
// Where wine's console differs from Windows' own: it shows PC light grey as
// the terminal's default colour; it leaves the pane's ISIG on, so
// Ctrl-C typed in the pane is a signal, which wine hands the game as
// CTRL_C_EVENT, never as a key; it gives the keypad's digits the scan codes
// of the digit row; it keeps its size when the pane is resized; its standard
// output handle follows whichever screen buffer is active (the game keeps the
// player's buffer by a CONOUT$ handle of its own); and it drops Unix
// environment variables whose names hold a backslash, such as the item file
// override.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace wine_e2e {

using namespace game_e2e;
using namespace std::chrono_literals;

// QBD_WINDOWS_GAME names the .exe of the windows preset; "" when unset.
inline std::string windows_game() {
    const char* exe = std::getenv("QBD_WINDOWS_GAME");
    if (exe == nullptr || *exe == '\0') return "";
    return std::filesystem::absolute(exe).string();
}

// The test build of the game that counts its allocations, built beside it.
inline std::string counted_game() {
    const std::filesystem::path game = windows_game();
    return (game.parent_path().parent_path() / "tests" / "quillbarrowdance_counted.exe").string();
}

// The console probe of the windows preset, beside the counted game.
inline std::string console_probe() {
    const std::filesystem::path game = windows_game();
    return (game.parent_path().parent_path() / "tests" / "console_probe.exe").string();
}

// Writes how the console stands into a file, beside the probe.
inline std::string console_state() {
    const std::filesystem::path game = windows_game();
    return (game.parent_path().parent_path() / "tests" / "console_state.exe").string();
}

// The Windows name of a Unix path, on wine's drive Z:.
inline std::string windows_path(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// wine on a Unix terminal, without a display: its console is the pane.
inline std::vector<std::string> wine_command(const std::string& exe = windows_game()) {
    return {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, exe};
}

inline const std::vector<std::string> wine_environment = {
    "TERM=tmux-256color", "LC_ALL=C.UTF-8", "WINEDEBUG=-all", "WINEPREFIX=" QBD_WINE_PREFIX};

/*
 * One wine prefix of the build and one persistent wineserver for the whole
 * run, started here, outside any pane: a server that a pane's wine started
 * would end with that pane's tmux server, just as the next pane's wine
 * connects to it. The first run creates the prefix.
 */
class WineServer : public testing::Environment {
  public:
    void SetUp() override {
        if (windows_game().empty()) return;
        setenv("WINEPREFIX", QBD_WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        // Its own output elsewhere: wine's services outlive the command.
        e2e::run_program({"sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"});
        e2e::run_program(
            {"sh", "-c", "\"$0\" cmd /c exit </dev/null >/dev/null 2>&1", QBD_WINE_PROGRAM});
    }
    void TearDown() override {
        if (windows_game().empty()) return;
        e2e::run_program({"sh", "-c", "wineserver -k </dev/null >/dev/null 2>&1"});
    }
};

inline testing::Environment* const wine_server = testing::AddGlobalTestEnvironment(new WineServer);

class WineGame : public testing::Test {
  protected:
    void SetUp() override {
        if (windows_game().empty() || std::string(QBD_WINE_PROGRAM).empty())
            GTEST_SKIP() << "set QBD_WINDOWS_GAME to the .exe of the windows preset";
        grey_shown_as = -1;
        folder_.write_items(220);
    }

    // Starts a run and waits for the title screen.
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
        for (std::size_t d = 0; d < step_keys.size(); ++d) {
            const Spot away = moved(robot_, d);
            if (!on_board(away) || cell_of(screen, away).glyph != " ") continue;
            pane_->send_keys({step_keys[d], step_keys[d ^ 1]});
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
            const Spot item = moved(robot_, d);
            touched.insert({item.x, item.y});
            touch_started_ = std::chrono::steady_clock::now();
            if (before_touch_) before_touch_();
            pane_->send_keys({step_keys[d]});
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
        // The player's buffer is back: blank, as wine's console began.
        const e2e::Screen after = pane_->capture();
        for (int row = 0; row < 25; ++row) EXPECT_EQ(after.row_text(row), std::string(80, ' '));
    }

    std::string exe_ = windows_game();
    std::vector<std::string> environment_ = wine_environment;
    GameFolder folder_;
    std::optional<e2e::TmuxPane> pane_;
    Spot robot_{0, 0};
    std::chrono::steady_clock::time_point touch_started_{};
    std::function<void()> before_touch_;  // runs as each touch is sent
};

}  // namespace wine_e2e
