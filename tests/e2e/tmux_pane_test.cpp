// The tmux helper itself, on a plain shell command, so a fault in reading the
// screen is not mistaken for a fault of the game.
#include "tests/e2e/tmux_pane.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Each test runs a small command in a pane of its own and checks what the helper reports against
// values fixed by that command. One follows escape sequences into cells and then an exit code, the
// other takes a job through stop, resume and a fatal signal. Both wait for a state before reading
// it, because the program runs alongside the test.
TEST(TmuxPane, ReadsGlyphsColoursAndTheExitStatus) {
    e2e::TmuxPane pane({.command = {"sh", "-c",
                                    "printf '\\033[31;44mR\\033[1;97mB\\033[0m\\342\\231\\245 ok'; "
                                    "read line; exit 3"}});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text("ok")) << pane.last_screen().text();
    const e2e::Screen& screen = pane.last_screen();
    EXPECT_EQ(screen.columns(), 80);
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.at(0, 0).glyph, "R");
    EXPECT_EQ(screen.at(0, 0).fg, 1);
    EXPECT_EQ(screen.at(0, 0).bg, 4);
    EXPECT_EQ(screen.at(1, 0).glyph, "B");
    // SGR 97 is the last bright foreground, so it reads back as 8 + (97 - 90) = 15.
    EXPECT_EQ(screen.at(1, 0).fg, 15);
    EXPECT_TRUE(screen.at(1, 0).bold);
    EXPECT_EQ(screen.at(2, 0).glyph, "\u2665");
    EXPECT_EQ(screen.at(2, 0).fg, -1);
    EXPECT_EQ(screen.at(2, 0).bg, -1);
    // The shell blocks in read until Enter, so the screen checks above run while it is still
    // alive.
    pane.send_keys({"x", "Enter"});
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);
    EXPECT_FALSE(pane.stty_before().empty());
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

TEST(TmuxPane, StopsResumesAndReportsASignal) {
    e2e::TmuxPane pane({.command = {"sleep", "60"}});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.signal_program(SIGTSTP));
    ASSERT_TRUE(pane.wait_until_stopped());
    EXPECT_FALSE(pane.stty_stopped().empty());
    ASSERT_TRUE(pane.resume());
    ASSERT_TRUE(pane.signal_program(SIGTERM));
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->signalled);
    EXPECT_EQ(status->signal, SIGTERM);
}

}  // namespace
