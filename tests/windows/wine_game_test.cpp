// The Windows edition as a player meets it: the real .exe under wine's console
// in an 80x25 tmux pane. wine shows the cells the game writes with their
// colours and hands the game PC scan codes for the keys; wine_game.h lists
// where it differs from Windows' own console.
#include "tests/windows/wine_game.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/facts/glyphs.h"
#include "console/facts/small_window.h"
#include "game/keys.h"
#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace wine_e2e;

// Cell for cell what the Unix edition shows in the same pane, grey being the
// default colour under wine.
TEST_F(WineGame, TitleScreenCellForCellAsOnUnix) {
    e2e::TmuxPane unix_pane({.command = {QBD_GAME_BINARY},
                             .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
                             .working_directory = folder_.path()});
    ASSERT_TRUE(unix_pane.wait_for_text(screen_texts::start_prompt))
        << unix_pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(start());
    const e2e::Screen unix_title = unix_pane.last_screen();
    const e2e::Screen title = pane_->last_screen();
    EXPECT_EQ(title.row_text(0), padded(test_support::game_title(), 80));
    EXPECT_EQ(title.row_text(12), padded(std::string(screen_texts::start_prompt), 80));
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
    touch_step_and_edge();
}

// On Windows' own console, processed input is off and Ctrl-C is a key that
// quits. wine turns it into CTRL_C_EVENT instead, as Unix turns a SIGINT
// from outside into a break: noted, and the game plays on.
TEST_F(WineGame, CtrlCEventIsOnlyNoted) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    pane_->send_keys({"C-c"});
    ASSERT_NO_FATAL_FAILURE(expect_still_playing());
    pane_->send_text("Q");
    expect_clean_exit();
}

TEST_F(WineGame, KittenFoundThenNo) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(find_kitten());
    ASSERT_NO_FATAL_FAILURE(expect_found_prompt());
    pane_->send_keys({"Enter", "q", "Up"});  // no answers
    pane_->send_text("n");
    expect_clean_exit();
}

// Nothing is allocated once the title screen is up: a whole game, another
// board, steps and a quit, in the test build that counts the allocator's
// calls (those the C++ runtime and the game make; wine's own DLLs allocate
// from their heaps, unseen).
TEST_F(WineGame, NothingIsAllocatedOnceItRuns) {
    ASSERT_TRUE(std::filesystem::exists(counted_game())) << counted_game();
    run_.command = wine_command(counted_game());
    const std::string counts = folder_.path() + "/counts.txt";
    run_.environment.push_back("QBD_ALLOC_COUNTS=" + counts);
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

class WineConsole : public WineGame {
  protected:
    void start_probe() {
        pane_.emplace(e2e::PaneOptions{.command = wine_command(console_probe()),
                                       .environment = wine_environment,
                                       .working_directory = folder_.path()});
        ASSERT_TRUE(pane_->started());
        ASSERT_TRUE(pane_->wait_for_text("probe ready", 30s)) << pane_->last_screen().text();
    }
};

// Each cell's byte goes out as its glyph from the shared CP437 table, in the
// colour of its attribute byte.
TEST_F(WineConsole, EveryByteShowsAsItsPcGlyph) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    const e2e::Screen& screen = pane_->last_screen();
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        const e2e::Cell& cell = screen.at(byte % 32, byte / 32);
        EXPECT_EQ(cell.glyph, std::string(console::cp437_utf8(static_cast<std::uint8_t>(byte))));
        if (cell.glyph != " ") {
            EXPECT_TRUE(has_colour(cell, 15)) << cell.fg;
        }
    }
    pane_->send_text("z");
    expect_clean_exit();
}

// The keys as the game reads them: PC scan codes, the character (0 with
// Alt), and the Ctrl flag, as wine's console reports them.
TEST_F(WineConsole, KeysArriveWithPcScanCodes) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    struct KeyCase {
        std::vector<std::string> keys;
        const char* shown;
    };
    for (const KeyCase& c : {KeyCase{{"Up"}, "key 0 72 0"}, KeyCase{{"Down"}, "key 0 80 0"},
                             KeyCase{{"Left"}, "key 0 75 0"}, KeyCase{{"Right"}, "key 0 77 0"},
                             KeyCase{{"q"}, "key 113 16 0"}, KeyCase{{"Q"}, "key 81 16 0"},
                             KeyCase{{"C-q"}, "key 17 16 1"}, KeyCase{{"M-y"}, "key 0 21 0"},
                             KeyCase{{"y"}, "key 121 21 0"}, KeyCase{{"n"}, "key 110 49 0"}}) {
        SCOPED_TRACE(c.shown);
        pane_->send_keys(c.keys);
        EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
            return s.row_text(12).rfind(std::string(c.shown) + " ", 0) == 0;
        })) << pane_->last_screen().row_text(12);
    }
    pane_->send_text("z");
    expect_clean_exit();
}

// A held key comes as one record with its repeat count; every repeat is
// queued, also past what the type-ahead queue holds at once, and in order
// before the next key.
TEST_F(WineConsole, HeldKeyGivesEveryRepeat) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    pane_->send_text("r");
    EXPECT_TRUE(pane_->wait_for_text("repeats 5000 ", 30s)) << pane_->last_screen().row_text(14);
    pane_->send_text("z");
    expect_clean_exit();
}

// A console that shrinks below 80x25 (the probe shrinks the game's buffer,
// as a player shrinking the window would; wine's console does not follow
// the pane's own size) shows the notice and how to quit, and the hidden
// program gets no keys; given room again, the screen comes back whole. q
// under the notice quits, the console put back.
TEST_F(WineConsole, TooSmallShowsTheNoticeAndComesBackWhole) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    const e2e::Screen before = pane_->last_screen();
    const auto notice_up = [](const e2e::Screen& s) {
        return s.row_text(0).rfind(std::string(console::small_window_notice(60, 20)), 0) == 0 &&
               s.row_text(1).rfind(std::string(game::quit_hint), 0) == 0;
    };
    pane_->send_text("s");
    ASSERT_TRUE(pane_->wait_until(notice_up)) << pane_->last_screen().text();
    EXPECT_FALSE(pane_->last_screen().contains("probe ready"));
    pane_->send_text("x");  // dropped: the probe would show it
    std::ofstream(folder_.path() + "/grow").put('\n');
    ASSERT_TRUE(pane_->wait_until([](const e2e::Screen& s) {
        return s.contains("probe ready") && s.row_text(12).rfind("key 115 31 0 ", 0) == 0;
    })) << pane_->last_screen().text();
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(pane_->last_screen().row_text(row), before.row_text(row));
    pane_->send_text("s");
    ASSERT_TRUE(pane_->wait_until(notice_up)) << pane_->last_screen().text();
    pane_->send_text("q");
    const auto status = pane_->wait_for_exit();
    ASSERT_TRUE(status && status->exited && status->code == 0);
    EXPECT_EQ(e2e::modes_of(pane_->stty_after()), e2e::modes_of(pane_->stty_before()));
}

// The player's console as it was: cmd shows a line and console_state notes
// how the console stands, the game runs and quits, console_state notes it
// again. Modes, code pages, cursor, window, buffer and text all match, and
// the player's line shows again.
TEST_F(WineGame, QuitGivesTheConsoleBackAsItWas) {
    const std::string before = folder_.path() + "/before.txt";
    const std::string after = folder_.path() + "/after.txt";
    const std::string state = windows_path(console_state());
    const std::string line = "echo a line of the player&& " + state + " " + windows_path(before) +
                             "&& " + windows_path(windows_game()) + "&& " + state + " " +
                             windows_path(after);
    pane_.emplace(e2e::PaneOptions{.command = wine_cmd_command(line),
                                   .environment = wine_environment,
                                   .working_directory = folder_.path()});
    ASSERT_TRUE(pane_->wait_for_text(screen_texts::start_prompt, 30s))
        << pane_->last_screen().text();
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(*pane_));
    const std::string noted_before = read_file(before);
    EXPECT_NE(noted_before.find("row 0: a line of the player"), std::string::npos) << noted_before;
    EXPECT_EQ(read_file(after), noted_before);
    EXPECT_EQ(pane_->capture().row_text(0), padded("a line of the player", 80));
    EXPECT_EQ(e2e::modes_of(pane_->stty_after()), e2e::modes_of(pane_->stty_before()));
}

// The load failure's line on standard output, the status, and why in Windows'
// words on standard error.
TEST_F(WineGame, LoadFailurePrintsTheMessageAndWhy) {
    struct Case {
        int lines;  // -1: no item file at all
        const char* reason;
    };
    for (const Case c :
         {Case{-1, "file not found"}, Case{199, "199 lines; at least 200 are needed"}}) {
        SCOPED_TRACE(c.reason);
        GameFolder folder;
        if (c.lines >= 0) folder.write_items(c.lines);
        const std::string why = std::string("quillbarrowdance: nki\\classic.nki: ") + c.reason;
        const Uncontained run = run_without_console(folder.path());
        EXPECT_EQ(run.output, load_failure);  // its own CR LF, no CR added
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        EXPECT_EQ(run.errors, why + "\r\n");  // standard error in text mode

        // In the console: the two lines are all there is.
        expect_load_failure_alone({.command = wine_command(),
                                   .environment = wine_environment,
                                   .working_directory = folder.path()},
                                  why, 30s);
    }
}

// A device as the item file is refused before any read: COM1 would wait for
// its line, CON for the player. Each is named a device, also where it would
// not even open: a port that wine has nothing behind, the console's names
// without a console.
TEST_F(WineGame, DevicesAreRefusedAtOnce) {
    const std::string reason = "a device or a pipe, not a file";
    for (const char* name :
         {"CON", "CONIN$", "CONOUT$", "con", "NUL", "AUX", "PRN", "COM1", "nul.nki", "C:\\CON"}) {
        SCOPED_TRACE(name);
        const Uncontained run =
            run_without_console(folder_.path(), windows_game(), {"--items", name});
        EXPECT_EQ(run.output, load_failure);
        EXPECT_EQ(run.errors, "quillbarrowdance: " + std::string(name) + ": " + reason + "\r\n");
    }
    for (const char* name : {"CON", "CONIN$", "NUL", "COM1"}) {
        SCOPED_TRACE(name);
        e2e::TmuxPane pane(
            {.command = {"env", "-u", "DISPLAY", QBD_WINE_PROGRAM, windows_game(), "--items", name},
             .environment = wine_environment,
             .working_directory = folder_.path()});
        ASSERT_TRUE(pane.started());
        const auto exit = pane.wait_for_exit(30s);
        ASSERT_TRUE(exit && exit->exited && exit->code == 1) << pane.capture().text();
        const e2e::Screen screen = pane.capture();
        EXPECT_EQ(screen.row_text(0), padded("Error: Loading NKI file failed", 80));
        EXPECT_EQ(screen.row_text(1),
                  padded("quillbarrowdance: " + std::string(name) + ": " + reason, 80));
    }
}

// Loaded, but no console to play in: one line on standard error, status 1.
TEST_F(WineGame, WithoutAConsoleSaysSoAndEnds) {
    const Uncontained run = run_without_console(folder_.path());
    EXPECT_EQ(run.output, "");
    // Standard error stays in text mode: Windows ends the line with CR LF.
    EXPECT_EQ(run.errors, "quillbarrowdance: standard input and output must be a console\r\n");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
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
    e2e::TmuxPane pane({.command = wine_cmd_command(line),
                        .environment = wine_environment,
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt, 30s)) << pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(play_a_board_then_quit(pane));
}

}  // namespace
