// The Windows edition as Windows players meet it: its own help, its own
// folder, the window that stays, its colours and its resources.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/windows/wine_game.h"

namespace {

using namespace wine_e2e;

int exit_code(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowsEdition : public testing::Test {
  protected:
    void SetUp() override {
        if (windows_game().empty() || std::string(QBD_WINE_PROGRAM).empty())
            GTEST_SKIP() << "no Windows edition: build the windows preset or set QBD_WINDOWS_GAME";
    }
    GameFolder folder_;
};

// Each spelling of help gives the Windows text; anything else is refused,
// --colours too: the console shows the PC's colours only.
TEST_F(WindowsEdition, HelpInWindowsTermsUnknownOptionsRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string refusal;  // how the line on standard error begins
    };
    const std::string unknown = "quillbarrowdance: unknown option '";
    const std::string unexpected = "quillbarrowdance: unexpected argument '";
    const std::vector<Case> cases = {
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"/?"}, 0, ""},
        {{"-?"}, 0, ""},
        {{"-?", "--bogus"}, 0, ""},
        {{"--bogus"}, 2, unknown + "--bogus'"},
        {{"/x"}, 2, unexpected + "/x'"},
        {{"--", "/?"}, 2, unexpected + "/?'"},
        {{"--colours", "pc"}, 2, unknown + "--colours'"},
        {{"--colours=terminal"}, 2, unknown + "--colours=terminal'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        const Uncontained run = run_without_console(folder_.path(), windows_game(), c.arguments);
        EXPECT_EQ(exit_code(run.status), c.status);
        if (c.status != 0) {
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, c.refusal + "; try --help\r\n");
            continue;
        }
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output.rfind("Usage: quillbarrowdance [--items FILE]\r\n", 0), 0u);
        for (const char* needed : {"/? and -? too", "nki\\classic.nki in the current folder",
                                   "beside quillbarrowdance.exe", "set \"nki\\classic.nki=C:\\",
                                   "[Environment]::SetEnvironmentVariable('nki\\classic.nki',\r\n"
                                   "        'C:\\Users\\",
                                   "console cannot"})
            EXPECT_NE(run.output.find(needed), std::string::npos) << needed;
        for (const char* unix_words :
             {"terminal", "env '", "/home", "nki/classic.nki", "installed", "--colours"})
            EXPECT_EQ(run.output.find(unix_words), std::string::npos) << unix_words;
        std::size_t start = 0;  // every line fits a console of 80 columns
        for (std::size_t end; (end = run.output.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            EXPECT_LE(end - start, 79u) << run.output.substr(start, end - start);
        EXPECT_EQ(start, run.output.size()) << "every line ends with CR LF";
    }
}

// An answer that cannot be written says why, in the C library's words, and
// ends with status 1.
TEST_F(WindowsEdition, AnswersToAFullDeviceSayWhy) {
    for (const char* option : {"--version", "/?"}) {
        SCOPED_TRACE(option);
        int status = -1;
        const std::string said = e2e::run_program(
            {"sh", "-c",
             "cd \"$1\" && exec env -u DISPLAY WINEDEBUG=-all \"$2\" \"$3\" \"$4\" "
             "</dev/null 2>&1 >/dev/full",
             "sh", folder_.path(), QBD_WINE_PROGRAM, windows_game(), option},
            &status);
        EXPECT_EQ(exit_code(status), 1);
        EXPECT_EQ(said, "quillbarrowdance: standard output: No space left on device\r\n");
    }
}

// The .exe copied into a folder of its own, started from another folder.
class ExeElsewhere : public WindowsEdition {
  protected:
    void SetUp() override {
        WindowsEdition::SetUp();
        if (IsSkipped()) return;
        exe_ = beside_.path() + "/quillbarrowdance.exe";
        std::filesystem::copy_file(windows_game(), exe_);
    }
    GameFolder beside_;  // the .exe's own folder
    std::string exe_;
};

// The current folder's item file comes first, even when it fails; the one
// beside the .exe only when the current folder has none.
TEST_F(ExeElsewhere, ItemFileBesideTheExeWhenTheFolderHasNone) {
    struct Case {
        const char* reason;
        int here;    // lines of the current folder's item file; -1: none
        int beside;  // the same beside the .exe
        bool loads;
    };
    const std::vector<Case> cases = {
        {"beside the .exe only", -1, 200, true},
        {"neither", -1, -1, false},
        {"the current folder's comes first, though short", 199, 200, false},
        {"the current folder's alone", 200, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::error_code ignored;
        std::filesystem::remove(folder_.item_file(), ignored);
        std::filesystem::remove(beside_.item_file(), ignored);
        if (c.here >= 0) folder_.write_items(c.here);
        if (c.beside >= 0) beside_.write_items(c.beside);
        const Uncontained run = run_without_console(folder_.path(), exe_);
        EXPECT_EQ(exit_code(run.status), 1);
        if (c.loads) {
            // Loaded; without a console it goes no further.
            EXPECT_EQ(run.output, "");
            EXPECT_NE(run.errors.find("must be a console"), std::string::npos) << run.errors;
        } else {
            EXPECT_EQ(run.output.rfind(load_failure, 0), 0u) << run.output;
        }
    }

    // In a console the title comes up from the items beside the .exe.
    std::filesystem::remove(folder_.item_file());
    beside_.write_items(200);
    e2e::TmuxPane pane({.command = wine_command(exe_),
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt, 30s)) << pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(pane));
}

// Started through a symbolic link in another folder (as winget's Links
// folder holds one), the game reads the item file beside the real .exe, not
// beside the link.
TEST_F(ExeElsewhere, ThroughALinkTheItemFileBesideTheRealExe) {
    GameFolder links;
    const std::string link = links.path() + "/qbd.exe";
    std::filesystem::create_symlink(exe_, link);
    beside_.write_items(200);
    const Uncontained run = run_without_console(folder_.path(), link);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("must be a console"), std::string::npos) << run.errors;

    e2e::TmuxPane pane({.command = wine_command(link),
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt, 30s)) << pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(pane));
}

// Folder names outside any ANSI code page reach the game whole: the .exe's
// own folder (a short item file there is named by its long name, not by a
// short one), and an item file's named with --items.
TEST_F(WindowsEdition, FolderNamesOfAnyScriptWork) {
    const std::string named = folder_.path() + "/\u0438\u0433\u0440\u0430 \u30b2\u30fc\u30e0";
    std::filesystem::create_directories(named + "/nki");
    const std::string exe = named + "/quillbarrowdance.exe";
    std::filesystem::copy_file(windows_game(), exe);
    const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
    GameFolder here;  // the current folder, with no item file
    const auto write_lines = [](const std::string& path, int lines) {
        std::ofstream file(path, std::ios::binary);
        for (int i = 1; i <= lines; ++i) file << test_line(i) << "\r\n";
    };

    write_lines(named + "/nki/classic.nki", 199);
    Uncontained run = run_without_console(here.path(), exe, {}, utf8);
    EXPECT_EQ(run.output, load_failure);
    EXPECT_EQ(run.errors, "quillbarrowdance: " + windows_path(named) +
                              "\\nki\\classic.nki: 199 lines; at least 200 are needed\r\n");

    write_lines(named + "/nki/classic.nki", 200);
    run = run_without_console(here.path(), exe, {}, utf8);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("must be a console"), std::string::npos) << run.errors;

    write_lines(named + "/mine.nki", 200);
    run = run_without_console(here.path(), windows_game(),
                              {"--items", windows_path(named + "/mine.nki")}, utf8);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("must be a console"), std::string::npos) << run.errors;

    e2e::TmuxPane pane({.command = wine_command(exe),
                        .environment = wine_environment,
                        .working_directory = here.path()});
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt, 30s)) << pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(pane));
}

// The line of text that begins with start, without its line end.
std::string line_starting(const std::string& text, const std::string& start) {
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) return "";
    const std::size_t end = text.find_first_of("\r\n", at + 1);
    return text.substr(at + 1, end - at - 1);
}

// console_state notes the player's buffer, then the game's while the title
// shows (started beside it), then the player's again: the PC colours and the
// game's name as the window's title only while the game runs.
TEST_F(WindowsEdition, PcColoursAndTitleWhileTheGameRunsOnly) {
    folder_.write_items(200);
    const std::string state = windows_path(console_state());
    const auto noted = [&](const char* name) { return folder_.path() + "/" + name; };
    const std::string line =
        "title the player's own title&& " + state + " " + windows_path(noted("before.txt")) +
        "&& start /b " + state + " " + windows_path(noted("during.txt")) + " start.&& " +
        windows_path(windows_game()) + "&& " + state + " " + windows_path(noted("after.txt"));
    e2e::TmuxPane pane({.command = wine_cmd_command(line),
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt, 30s)) << pane.last_screen().text();
    for (int tries = 0; tries < 300 && read_file(noted("during.txt")).empty(); ++tries)
        std::this_thread::sleep_for(100ms);
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(pane));

    const std::string vga =
        "colours 000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa 555555 5555ff 55ff55 "
        "55ffff ff5555 ff55ff ffff55 ffffff";
    const std::string during = read_file(noted("during.txt"));
    if (line_starting(during, "colour tables kept") == "colour tables kept: yes")
        EXPECT_EQ(line_starting(during, "colours"), vga) << during;
    else  // wine 8: the console reads back the table it began with
        EXPECT_NE(line_starting(during, "colours"), "") << during;
    const std::string before = line_starting(read_file(noted("before.txt")), "colours");
    EXPECT_NE(before, "");
    EXPECT_NE(before, vga) << "the player's own table, not the PC's";
    EXPECT_EQ(line_starting(read_file(noted("after.txt")), "colours"), before);

    EXPECT_EQ(line_starting(read_file(noted("before.txt")), "title"),
              "title the player's own title");
    EXPECT_EQ(line_starting(during, "title"), "title quillbarrowdance") << during;
    EXPECT_EQ(line_starting(read_file(noted("after.txt")), "title"),
              "title the player's own title");
}

// The helper beside console_state that starts a program as a double-click does.
std::string double_click() {
    return (std::filesystem::path(console_state()).parent_path() / "double_click.exe").string();
}

// A console of its own closes with the game: the failure stays in view until
// a key. From a shell nothing waits. wine takes keys into a console of its
// own only in a window: an X server and a wine prefix of its own show that
// window (the other tests' wine has no display).
TEST_F(WindowsEdition, WindowOfItsOwnStaysUntilAKey) {
    const std::string result = folder_.path() + "/result.txt";
    int status = -1;
    e2e::run_program(
        {"sh", "-c",
         "cd \"$1\" && WINEPREFIX=\"$2\" exec xvfb-run -a sh -c '\"$0\" \"$1\" \"$2\" "
         "window. \"$3\"; wineserver -k' \"$3\" \"$4\" \"$5\" \"$6\" </dev/null >/dev/null 2>&1",
         "sh", folder_.path(), QBD_WINE_PREFIX "-windowed", QBD_WINE_PROGRAM, double_click(),
         windows_path(windows_game()), windows_path(result)},
        &status);
    EXPECT_EQ(exit_code(status), 0);
    EXPECT_EQ(read_file(result),
              "row 0: Error: Loading NKI file failed\n"
              "row 1: quillbarrowdance: nki\\classic.nki: file not found\n"
              "row 2: Press any key to close this window.\n"
              "waits\n"
              "ended with 1\n");

    e2e::TmuxPane pane({.command = {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, "cmd", "/c",
                                    windows_path(windows_game())},
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.started());
    const auto exit = pane.wait_for_exit(30s);
    ASSERT_TRUE(exit && exit->exited);
    EXPECT_EQ(exit->code, 1);
    const e2e::Screen screen = pane.capture();
    EXPECT_EQ(screen.row_text(0), padded("Error: Loading NKI file failed", 80));
    EXPECT_EQ(screen.text().find("Press any key"), std::string::npos) << screen.text();
}

}  // namespace
