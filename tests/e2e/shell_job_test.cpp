// The real game as a job of a real interactive bash: the suspend key, bg and
// fg typed at the shell as a player types them, the game read back from the
// screen. bash's fg continues only a stopped job, so a game continued in the
// background must stop again for fg to bring it back.
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/disturbed_game.h"

namespace {

using namespace disturbed;

constexpr const char* shell_prompt = "qbd$ ";
constexpr const char* small_notice = "This window is 70x20; the game needs at least 80x25.";

enum class State { title, play, size_notice };

struct JobCase {
    const char* name;
    State state;
};

void PrintTo(const JobCase& c, std::ostream* out) {
    *out << c.name;
}

class ShellJob : public DisturbedGame, public testing::WithParamInterface<JobCase> {
  protected:
    // bash -i in the pane, its prompt on the screen.
    void start_shell() {
        pane_.emplace(e2e::PaneOptions{
            .command = {"bash", "--norc", "--noprofile", "-i"},
            .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8",
                            std::string("PS1=") + shell_prompt, "HISTFILE=/dev/null"},
            .working_directory = folder_.path()});
        ASSERT_TRUE(pane_->started());
        ASSERT_TRUE(pane_->wait_for_text(shell_prompt)) << pane_->last_screen().text();
    }

    // A command typed at the prompt, then Enter.
    void type_line(const std::string& line) {
        ASSERT_TRUE(pane_->send_text(line));
        ASSERT_TRUE(pane_->send_keys({"Enter"}));
    }

    // The game started from the shell, at its title; with play, on a board
    // whose robot is known (a board with a grey # item is quit and dealt
    // again by a new run).
    void start_game(bool play) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(type_line("clear; " + std::string(QBD_GAME_BINARY)));
            ASSERT_TRUE(pane_->wait_for_text(screen_texts::start_prompt))
                << pane_->last_screen().text();
            if (!play) return;
            ASSERT_TRUE(pane_->send_text(" "));
            ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
            const auto robots = robot_candidates(pane_->last_screen());
            if (robots.size() == 1) {
                robot_ = robots.front();
                return;
            }
            ASSERT_TRUE(pane_->send_text("q"));
            ASSERT_TRUE(pane_->wait_for_text(shell_prompt)) << pane_->last_screen().text();
        }
        FAIL() << "no board without a grey # item in ten runs";
    }

    // What bash's jobs says now, on a screen of its own: "" once the game
    // has ended. Each answer ends in a mark of its own, so that a screen
    // still showing an earlier one (the shell's, given back as the game
    // ends) is no answer.
    std::string jobs_line() {
        ++asked_;
        type_line("clear; jobs; echo jobs-$((6 * 7 + " + std::to_string(asked_) + "))");
        if (!pane_->wait_for_text("jobs-" + std::to_string(42 + asked_)))
            return "no answer from the shell";
        const e2e::Screen& screen = pane_->last_screen();
        return screen.contains("[1]") ? screen.row_text(0) : "";
    }

    int asked_ = 0;
};

// Suspended, continued in the background, then brought back: the game shows
// the screen it had and takes keys again, in each state it can be in.
TEST_P(ShellJob, BgThenFgBringsTheGameBack) {
    const State state = GetParam().state;
    ASSERT_NO_FATAL_FAILURE(start_shell());
    ASSERT_NO_FATAL_FAILURE(start_game(state != State::title));
    if (state == State::play) {
        ASSERT_NO_FATAL_FAILURE(step_somewhere());
    }
    const e2e::Screen game = pane_->capture();
    if (state == State::size_notice) {
        ASSERT_TRUE(pane_->resize(70, 20));
        ASSERT_TRUE(pane_->wait_for_text(small_notice)) << pane_->last_screen().text();
    }
    ASSERT_TRUE(pane_->send_keys({"C-z"}));
    ASSERT_TRUE(pane_->wait_for_text("Stopped")) << pane_->last_screen().text();
    ASSERT_NO_FATAL_FAILURE(type_line("bg"));
    // The game wants the terminal: it stops again, as other programs do.
    // A moment to stop, should the shell ask before the game has.
    std::string job = jobs_line();
    for (int ask = 0; ask < 20 && !job.starts_with("[1]+  Stopped"); ++ask) {
        std::this_thread::sleep_for(100ms);
        job = jobs_line();
    }
    EXPECT_TRUE(job.starts_with("[1]+  Stopped")) << pane_->last_screen().text();
    ASSERT_NO_FATAL_FAILURE(type_line("fg"));
    if (state == State::size_notice) {
        ASSERT_TRUE(pane_->wait_for_text(small_notice)) << pane_->last_screen().text();
        ASSERT_TRUE(pane_->resize(80, 25));
    }
    EXPECT_TRUE(pane_->wait_until([&](const e2e::Screen& s) { return same_game_screen(s, game); }))
        << "the game's screen, painted whole\n"
        << pane_->last_screen().text();
    if (state == State::title) {
        ASSERT_TRUE(pane_->send_text(" "));
        ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
    } else {
        ASSERT_NO_FATAL_FAILURE(step_somewhere());
    }
    ASSERT_TRUE(pane_->send_text("q"));
    ASSERT_TRUE(pane_->wait_until([](const e2e::Screen& s) { return !board_is_shown(s); }));
    EXPECT_EQ(jobs_line(), "") << "the game has ended\n" << pane_->last_screen().text();
}

INSTANTIATE_TEST_SUITE_P(States, ShellJob,
                         testing::Values(JobCase{"Title", State::title},
                                         JobCase{"Play", State::play},
                                         JobCase{"SizeNotice", State::size_notice}),
                         [](const testing::TestParamInfo<JobCase>& info) {
                             return info.param.name;
                         });

}  // namespace
