// The real game disturbed the ways a terminal disturbs a program: quit keys,
// signals from outside, a stop and a resume, resizes, a pane too small and a
// closed pane. Where the game ends the terminal must be as before; where it
// goes on, the screen must be what the player saw.
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/disturbed_game.h"
#include "tests/support/proc_reader.h"

namespace {

using namespace disturbed;

enum class Ending { q_key, ctrl_c, no_at_prompt, sigterm, sighup };

struct EndingCase {
    const char* name;
    Ending ending;
    bool clean;  // ends with status 0 rather than by the signal
};

// Every way the game is ended from inside or outside.
const auto ending_cases = std::to_array<EndingCase>({
    {"QKey", Ending::q_key, true},                  // the quit key in play
    {"CtrlC", Ending::ctrl_c, true},                // Ctrl-C arrives as a key and quits
    {"NoAtThePrompt", Ending::no_at_prompt, true},  // n after the kitten
    {"Sigterm", Ending::sigterm, false},            // killed politely: restores, then dies of it
    {"Sighup", Ending::sighup, false},              // its terminal hung up
});

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class Ends : public DisturbedGame, public testing::WithParamInterface<EndingCase> {};

TEST_P(Ends, LeavesTheTerminalAsItWas) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    switch (GetParam().ending) {
        case Ending::q_key:
            pane_->send_text("q");
            break;
        case Ending::ctrl_c:
            pane_->send_keys({"C-c"});
            break;
        case Ending::no_at_prompt:
            ASSERT_NO_FATAL_FAILURE(
                touch_until_kitten([](const e2e::Screen&, const e2e::Screen&) {}));
            ASSERT_TRUE(pane_->wait_for_text(prompt_text)) << pane_->last_screen().text();
            pane_->send_text("n");
            break;
        case Ending::sigterm:
            ASSERT_TRUE(pane_->signal_program(SIGTERM));
            break;
        case Ending::sighup:
            ASSERT_TRUE(pane_->signal_program(SIGHUP));
            break;
    }
    if (GetParam().clean) {
        expect_clean_exit();
    } else {
        ASSERT_NO_FATAL_FAILURE(expect_terminal_as_before());
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, Ends, testing::ValuesIn(ending_cases),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                             return info.param.name;
                         });

// Closing the pane takes the terminal away: the game must end, not linger.
TEST_F(DisturbedGame, ClosedPaneEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const pid_t pid = pane_->program_pid();
    ASSERT_GT(pid, 0);
    pane_->tmux({"kill-pane", "-t", "e2e"});
    const auto gone = [pid] {
        if (kill(pid, 0) != 0) return errno == ESRCH;
        const auto stat = proc::read_stat(pid);
        return stat && stat->state == 'Z';  // ended, not yet reaped
    };
    const auto deadline = std::chrono::steady_clock::now() + e2e::default_timeout;
    while (!gone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(gone()) << "the game outlived its terminal";
}

// A break from outside is only noted: the screen stays, and play goes on.
TEST_F(DisturbedGame, SigintFromOutsideChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    const e2e::Screen before = pane_->capture();
    const Spot old_robot = robot_;
    ASSERT_TRUE(pane_->signal_program(SIGINT));
    ASSERT_TRUE(pane_->signal_program(SIGINT));
    ASSERT_NO_FATAL_FAILURE(step_somewhere());  // the keys after it still play
    EXPECT_FALSE(pane_->exit_status().has_value());
    // Only the step shows: the robot one cell on, nothing else changed.
    e2e::Screen expected = before;
    expected.at(old_robot.x - 1, old_robot.y + 2) = cell_of(before, robot_);
    expected.at(robot_.x - 1, robot_.y + 2) = cell_of(before, old_robot);
    EXPECT_TRUE(same_game_screen(pane_->capture(), expected)) << pane_->capture().text();
    pane_->send_text("q");
    expect_clean_exit();
}

struct StopCase {
    const char* name;
    bool typed;  // Ctrl-Z at the keyboard rather than SIGTSTP from outside
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class Stops : public DisturbedGame, public testing::WithParamInterface<StopCase> {};

// While stopped the terminal is the shell's again, as fully at the second
// stop as at the first: the game's modes undone, the alternate screen left,
// the cursor shown. Resumed, the game's screen comes back whole.
TEST_P(Stops, KeepTheScreen) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(testing::Message() << "stop " << stop);
        ASSERT_NO_FATAL_FAILURE(step_somewhere());
        const e2e::Screen before = pane_->capture();
        if (GetParam().typed) {
            ASSERT_TRUE(pane_->send_keys({"C-z"}));
        } else {
            ASSERT_TRUE(pane_->signal_program(SIGTSTP));
        }
        ASSERT_TRUE(pane_->wait_until_stopped());
        EXPECT_EQ(pane_->stops(), stop);
        EXPECT_EQ(e2e::modes_of(pane_->stty_stopped()), e2e::modes_of(pane_->stty_before()));
        EXPECT_EQ(pane_->pane_modes(), e2e::untouched_pane_modes);
        EXPECT_TRUE(pane_->cursor_visible());
        ASSERT_TRUE(pane_->resume());
        EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
            return same_game_screen(s, before);
        })) << pane_->last_screen().text();
    }
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    pane_->send_text("q");
    expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Matrix, Stops,
                         testing::Values(StopCase{"SigtstpFromOutside", false},
                                         StopCase{"CtrlZTyped", true}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return info.param.name;
                         });

struct StoppedEndCase {
    const char* name;
    bool typed;  // Ctrl-Z at the keyboard rather than SIGSTOP from outside
    int ending;  // sent to the stopped job, then SIGCONT, as kill %1 and kill -HUP %1 do
};

void PrintTo(const StoppedEndCase& c, std::ostream* out) {
    *out << c.name;
}

class StoppedEnds : public DisturbedGame, public testing::WithParamInterface<StoppedEndCase> {};

// A stopped game ended from the shell goes at once, by that signal, in the
// background: it never takes the terminal back from the shell, nor stops
// again for touching it.
TEST_P(StoppedEnds, EndByTheSignalAndLeaveTheShellsTerminal) {
    const StoppedEndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_playing());
    if (c.typed) {
        ASSERT_TRUE(pane_->send_keys({"C-z"}));
    } else {
        ASSERT_TRUE(pane_->signal_program(SIGSTOP));
    }
    ASSERT_TRUE(pane_->wait_until_stopped());
    ASSERT_TRUE(pane_->signal_job(c.ending));
    ASSERT_TRUE(pane_->signal_job(SIGCONT));
    const auto status = pane_->wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "still there";
    EXPECT_TRUE(status->signalled);
    EXPECT_EQ(status->signal, c.ending);
    EXPECT_EQ(e2e::modes_of(pane_->stty_after()), e2e::modes_of(pane_->stty_before()));
}

INSTANTIATE_TEST_SUITE_P(Matrix, StoppedEnds,
                         testing::Values(StoppedEndCase{"CtrlZThenTerm", true, SIGTERM},
                                         StoppedEndCase{"CtrlZThenHup", true, SIGHUP},
                                         StoppedEndCase{"SigstopThenTerm", false, SIGTERM},
                                         StoppedEndCase{"SigstopThenHup", false, SIGHUP}),
                         [](const testing::TestParamInfo<StoppedEndCase>& info) {
                             return info.param.name;
                         });

// A stopped game continued in the background (the shell's bg) leaves the
// terminal to the shell and stops again, as a program that wants the
// terminal does, so that the shell's fg, which continues only a stopped
// job, can bring it back: it then takes the terminal and plays on.
TEST_F(DisturbedGame, ContinuedInTheBackgroundStopsAgainForTheForeground) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    const e2e::Screen before = pane_->capture();
    ASSERT_TRUE(pane_->send_keys({"C-z"}));
    ASSERT_TRUE(pane_->wait_until_stopped());
    ASSERT_EQ(pane_->stops(), 1);
    ASSERT_TRUE(pane_->signal_job(SIGCONT));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (pane_->stops() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(pane_->stops(), 2) << "still going on in the background";
    ASSERT_TRUE(pane_->wait_until_stopped());
    EXPECT_EQ(e2e::modes_of(pane_->stty_stopped()), e2e::modes_of(pane_->stty_before()))
        << "the shell's terminal untouched";
    EXPECT_EQ(pane_->pane_modes(), e2e::untouched_pane_modes);
    ASSERT_TRUE(pane_->resume());
    EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
        return same_game_screen(s, before);
    })) << pane_->last_screen().text();
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    pane_->send_text("q");
    expect_clean_exit();
}

// Larger, too small, then 80x25 again: each time the game's screen as it was.
TEST_F(DisturbedGame, ResizesDuringPlayKeepTheScreen) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    const e2e::Screen before = pane_->capture();
    ASSERT_TRUE(pane_->resize(100, 30));
    EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
        return same_game_screen(s, before);
    })) << pane_->last_screen().text();
    ASSERT_TRUE(pane_->resize(70, 20));
    EXPECT_TRUE(pane_->wait_until([](const e2e::Screen& s) { return !board_is_shown(s); }))
        << "a pane too small should show a notice, not a cut board";
    ASSERT_TRUE(pane_->resize(80, 25));
    EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
        return same_game_screen(s, before);
    })) << pane_->last_screen().text();
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    pane_->send_text("q");
    expect_clean_exit();
}

// Resized while robot and kitten meet: the prompt screen is still the board
// with the found message, the last frame and the hearts.
TEST_F(DisturbedGame, ResizeDuringTheAnimationKeepsTheScreen) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(touch_until_kitten([](const e2e::Screen&, const e2e::Screen&) {}));
    ASSERT_TRUE(pane_->resize(70, 20));
    ASSERT_TRUE(pane_->resize(90, 28));
    ASSERT_TRUE(pane_->resize(80, 25));
    ASSERT_TRUE(pane_->wait_for_text(prompt_text)) << pane_->last_screen().text();
    ASSERT_TRUE(pane_->wait_until([](const e2e::Screen& s) { return s.at(75, 1).glyph == "#"; }));
    const e2e::Screen prompt = pane_->last_screen();
    for (int row = 2; row < 25; ++row)
        EXPECT_EQ(prompt.row_text(row), before_kitten_.row_text(row)) << "row " << row;
    EXPECT_EQ(prompt.row_text(0).substr(0, 32), prompt_text);
    EXPECT_EQ(prompt.at(75, 0).glyph, "\u2665");
    EXPECT_EQ(prompt.at(76, 0).glyph, "\u2665");
    const std::string message = prompt.row_text(1);
    EXPECT_EQ(message.substr(0, found_text.size()), found_text);
    EXPECT_EQ(message.substr(35, 37), before_kitten_.row_text(1).substr(35, 37));
    pane_->send_text("n");
    expect_clean_exit();
}

// Started in a window too small for it, the game waits; enlarged, it shows
// the title screen cell for cell as a run started at 80x25 does.
TEST_F(DisturbedGame, StartInASmallWindowThenEnlarged) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(pane_->wait_for_text(screen_texts::start_prompt));
    const e2e::Screen title = pane_->last_screen();
    pane_->send_text("q");
    pane_->send_text("q");
    ASSERT_TRUE(pane_->wait_for_exit());

    ASSERT_NO_FATAL_FAILURE(start(60, 20));
    EXPECT_TRUE(pane_->wait_until([](const e2e::Screen& s) {
        return s.text().find_first_not_of(" \n") != std::string::npos;  // some notice
    }));
    EXPECT_FALSE(pane_->capture().contains(screen_texts::start_prompt));
    ASSERT_TRUE(pane_->resize(80, 25));
    EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) { return same_game_screen(s, title); }))
        << pane_->last_screen().text();
    pane_->send_text(" ");
    ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    pane_->send_text("q");
    expect_clean_exit();
}

// While the notice hides the game, q in any case and Ctrl-C end it at once,
// as a quit does, wherever the hidden game stands, also in the middle of the
// found animation; the notice says so.
enum class Hidden { title, play, found };

struct NoticeQuitCase {
    const char* name;
    Hidden hidden;
    std::vector<std::string> keys;
};

void PrintTo(const NoticeQuitCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<NoticeQuitCase> notice_quit_cases = {
    {"QAtTheTitle", Hidden::title, {"q"}},  // the hidden title would take it for any key
    {"CtrlCAtTheTitle", Hidden::title, {"C-c"}},
    {"ShiftQInPlay", Hidden::play, {"Q"}},
    {"QDuringTheFoundAnimation", Hidden::found, {"q"}},  // not at the prompt, seconds later
    {"CtrlCDuringTheFoundAnimation", Hidden::found, {"C-c"}},
};

// Time enough for a game that took the key to be gone; the found sequence
// has seconds to go yet.
constexpr auto time_to_quit = 1s;

class NoticeQuits : public DisturbedGame, public testing::WithParamInterface<NoticeQuitCase> {};

TEST_P(NoticeQuits, AtOnce) {
    const Hidden hidden = GetParam().hidden;
    if (hidden == Hidden::title) {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(pane_->wait_for_text(screen_texts::start_prompt))
            << pane_->last_screen().text();
    } else {
        ASSERT_NO_FATAL_FAILURE(start_playing());
    }
    if (hidden == Hidden::found) {
        ASSERT_NO_FATAL_FAILURE(touch_until_kitten([](const e2e::Screen&, const e2e::Screen&) {}));
    }
    ASSERT_TRUE(pane_->resize(60, 20));
    ASSERT_TRUE(pane_->wait_for_text("Press q to quit.")) << pane_->last_screen().text();
    pane_->send_keys(GetParam().keys);
    if (hidden == Hidden::found) {
        // Given its window back, a game still there would show the rest of
        // the animation, then the prompt: nothing of it may show.
        static_cast<void>(pane_->wait_for_exit(time_to_quit));
        ASSERT_TRUE(pane_->resize(80, 25));
        const auto deadline = std::chrono::steady_clock::now() + e2e::default_timeout;
        while (!pane_->exit_status() && std::chrono::steady_clock::now() < deadline) {
            const e2e::Screen screen = pane_->capture();
            ASSERT_FALSE(board_is_shown(screen) || screen.contains(prompt_text))
                << "still playing after the quit\n"
                << screen.text();
        }
    }
    expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Keys, NoticeQuits, testing::ValuesIn(notice_quit_cases),
                         [](const testing::TestParamInfo<NoticeQuitCase>& info) {
                             return std::string(info.param.name);
                         });

// Keys struck while the notice shows never reach the hidden game: enlarged,
// the board is as it was, and play goes on from there.
TEST_F(DisturbedGame, KeysWhileTheNoticeShowsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    const e2e::Screen before = pane_->capture();
    ASSERT_TRUE(pane_->resize(70, 20));
    ASSERT_TRUE(pane_->wait_for_text("Press q to quit.")) << pane_->last_screen().text();
    pane_->send_keys({"Right", "Right", "Down", "Down", "Right"});
    pane_->send_text("yn x");
    ASSERT_TRUE(pane_->resize(80, 25));
    const auto as_before = [&](const e2e::Screen& s) { return same_game_screen(s, before); };
    EXPECT_TRUE(pane_->wait_until(as_before)) << pane_->last_screen().text();
    EXPECT_FALSE(pane_->exit_status().has_value());
    ASSERT_NO_FATAL_FAILURE(step_somewhere());
    pane_->send_text("q");
    expect_clean_exit();
}

}  // namespace
