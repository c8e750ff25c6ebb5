// Start-up before the first screen: the item file, its override, its
// failures, and a break while it is read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;
using namespace std::chrono_literals;

// Runs the game with no terminal at all, in folder: what it wrote on standard
// output, with its exit status.
std::string run_without_terminal(const std::string& folder, int& status, std::string& errors) {
    const std::string error_file = folder + "/stderr.txt";
    const std::string output = e2e::run_program(
        {"setsid", "-w", "sh", "-c", "cd \"$1\" && exec \"$2\" 2>\"$3\"", "sh",
         folder, QBD_GAME_BINARY, error_file},
        &status);
    std::ifstream file(error_file);
    errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return output;
}

TEST(GameLoad, FailuresPrintExactlyTheMessage) {
    struct Case {
        int lines;  // -1: no item file at all
        const char* reason;
    };
    for (const Case c :
         {Case{-1, "no item file"}, Case{199, "one line short"}, Case{0, "an empty file"}}) {
        SCOPED_TRACE(c.reason);
        GameFolder folder;
        if (c.lines >= 0) folder.write_items(c.lines);
        int status = -1;
        std::string errors;
        EXPECT_EQ(run_without_terminal(folder.path(), status, errors), load_failure);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(errors, "");

        // In a terminal: the message is all there is, and the terminal is untouched.
        e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                            .environment = {"TERM=tmux-256color"},
                            .working_directory = folder.path()});
        ASSERT_TRUE(pane.started());
        const auto exit = pane.wait_for_exit();
        ASSERT_TRUE(exit && exit->exited && exit->code == 1);
        const e2e::Screen screen = pane.capture();
        EXPECT_EQ(screen.row_text(0), padded("Error: Loading NKI file failed", 80));
        for (int row = 1; row < 25; ++row) EXPECT_EQ(screen.row_text(row), std::string(80, ' '));
        EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
    }
}

TEST(GameLoad, OverrideNamesTheItemFile) {
    GameFolder folder;  // no nki/classic.nki of its own
    GameFolder elsewhere;
    elsewhere.write_items(200);
    e2e::TmuxPane pane(
        {.command = {QBD_GAME_BINARY},
         .environment = {"TERM=tmux-256color", "NKI\\Classic.NKI=" + elsewhere.item_file()},
         .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text("Press any key to start.")) << pane.last_screen().text();
    pane.send_text("x");
    ASSERT_TRUE(pane.wait_until(board_is_shown));
    pane.send_text("q");
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
}

// Whether the program has its own SIGINT handler in place yet.
bool catches_sigint(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
        }
    }
    return false;
}

// A break while the item file is read ends the run once the file is read: a
// FIFO for the item file holds the loader until the test writes it.
TEST(GameLoad, BreakDuringTheLoadStopsAfterIt) {
    GameFolder folder;
    ASSERT_EQ(mkfifo(folder.item_file().c_str(), 0644), 0);
    e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                        .environment = {"TERM=tmux-256color"},
                        .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!(pane.program_pid() > 0 && catches_sigint(pane.program_pid())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(catches_sigint(pane.program_pid()));
    ASSERT_TRUE(pane.signal_program(SIGINT));
    {
        std::ofstream fifo(folder.item_file(), std::ios::binary);  // lets the open go on
        for (int i = 1; i <= 200; ++i) fifo << test_line(i) << "\n";
    }
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
    const e2e::Screen screen = pane.capture();
    EXPECT_TRUE(screen.contains("stopped by a break while reading the NKI file")) << screen.text();
    EXPECT_FALSE(screen.contains("Press any key")) << screen.text();
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

}  // namespace
