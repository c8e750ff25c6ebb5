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
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace wine_e2e {

using namespace game_e2e;
using namespace std::chrono_literals;

// The .exe of the windows preset: the one QBD_WINDOWS_GAME names, else the
// build's own once it has been built; "" when there is none.
inline std::string windows_game() {
    const char* exe = std::getenv("QBD_WINDOWS_GAME");
    if (exe != nullptr && *exe != '\0') return std::filesystem::absolute(exe).string();
    if (std::filesystem::exists(QBD_DEFAULT_WINDOWS_GAME)) return QBD_DEFAULT_WINDOWS_GAME;
    return "";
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

// A line of cmd's commands, under wine as above: what a player types at
// cmd's prompt, with its && chains and set commands.
inline std::vector<std::string> wine_cmd_command(const std::string& line) {
    return {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, "cmd", "/c", line};
}

// From the title screen: a key, the board, q, and the game ends with status 0.
inline void play_a_board_then_quit(e2e::TmuxPane& pane) {
    pane.send_text("x");
    ASSERT_TRUE(pane.wait_until(board_is_shown)) << pane.last_screen().text();
    pane.send_text("q");
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
}

inline std::string read_file(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A run of exe with arguments in folder without a console, with
// environment's "NAME=value" variables besides: standard output and error,
// and the exit status as wait gives it.
struct Uncontained {
    std::string output;
    std::string errors;
    int status = -1;
};

inline Uncontained run_without_console(const std::string& folder,
                                       const std::string& exe = windows_game(),
                                       const std::vector<std::string>& arguments = {},
                                       const std::vector<std::string>& environment = {}) {
    Uncontained run;
    const std::string error_file = folder + "/stderr.txt";
    std::vector<std::string> command = {
        "sh",
        "-c",
        "cd \"$1\" && e=\"$2\" && shift 2 && exec env -u DISPLAY WINEDEBUG=-all \"$@\" "
        "</dev/null 2>\"$e\"",
        "sh",
        folder,
        error_file};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(QBD_WINE_PROGRAM);
    command.push_back(exe);
    command.insert(command.end(), arguments.begin(), arguments.end());
    run.output = e2e::run_program(command, &run.status);
    run.errors = read_file(error_file);
    std::filesystem::remove(error_file);
    return run;
}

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
        // Gone before the next run's server starts on the same prefix.
        e2e::run_program({"sh", "-c", "wineserver -k </dev/null >/dev/null 2>&1; wineserver -w"});
    }
};

inline testing::Environment* const wine_server = testing::AddGlobalTestEnvironment(new WineServer);

// The Windows edition under wine, as game_screen.h's scenarios play it.
class WineGame : public PlayedGame {
  protected:
    WineGame()
        : PlayedGame({.command = wine_command(),
                      .environment = wine_environment,
                      .title_within = 30s,
                      .grey_shown_as = -1,
                      .blank_after_exit = true}) {}  // the player's buffer, as wine began it

    void SetUp() override {
        if (windows_game().empty() || std::string(QBD_WINE_PROGRAM).empty())
            GTEST_SKIP() << "no Windows edition: build the windows preset or set QBD_WINDOWS_GAME";
        PlayedGame::SetUp();
    }
};

}  // namespace wine_e2e
