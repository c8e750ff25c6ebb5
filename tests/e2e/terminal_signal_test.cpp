// Every signal whose default ends the program, sent to terminal_probe in a
// real terminal: the terminal comes back as it was, and the program ends by
// that very signal. What was ignored at start stays ignored, the stop too.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_pane.h"

namespace {

constexpr const char* ready = "probe ready";

struct SignalCase {
    const char* name;
    int number;
    bool ignored_at_start;        // the probe starts with the signal ignored, as under nohup
    const char* typed = nullptr;  // the tmux key that raises it, instead of a kill
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<SignalCase> signal_cases = {
    {"Sigquit", SIGQUIT, false},               // Ctrl-\ from another terminal, kill -QUIT
    {"Sigpipe", SIGPIPE, false},               // sent from outside
    {"Sigusr1", SIGUSR1, false},               // meaningless to the game, ends it by default
    {"Sigalrm", SIGALRM, false},               //
    {"Sigxcpu", SIGXCPU, false},               // past the soft CPU limit
    {"Sigtrap", SIGTRAP, false},               // a breakpoint without a debugger
    {"RealTime", SIGRTMIN + 2, false},         // the real-time signals end it too
    {"SigquitIgnoredAtStart", SIGQUIT, true},  // a background job of a script
    {"Sigusr2IgnoredAtStart", SIGUSR2, true},  //
    {"SigtstpIgnoredAtStart", SIGTSTP, true},  // trap '' TSTP: no stopping this one
    {"SuspendKeyIgnoredAtStart", SIGTSTP, true, "C-z"},  // Ctrl-Z typed then does nothing
};

class FatalSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(FatalSignal, RestoresTheTerminalThenEndsByIt) {
    const SignalCase& c = GetParam();
    e2e::PaneOptions options;
    options.environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"};
    if (c.ignored_at_start) {
        // sh passes an ignored signal on through exec.
        options.command = {"sh", "-c", "trap '' " + std::to_string(c.number) + "; exec \"$0\"",
                           QBD_TERMINAL_PROBE};
    } else {
        options.command = {QBD_TERMINAL_PROBE};
    }
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    if (c.typed != nullptr) {
        ASSERT_TRUE(pane.send_keys({c.typed}));
    } else {
        ASSERT_TRUE(pane.signal_program(c.number));
    }
    if (c.ignored_at_start) {
        ASSERT_TRUE(pane.send_text("x"));
        EXPECT_TRUE(pane.wait_for_text("key 1: char 120")) << "still running\n"
                                                           << pane.last_screen().text();
        ASSERT_TRUE(pane.send_text("!"));
    }
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the signal left the program running";
    if (c.ignored_at_start) {
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
    } else {
        EXPECT_TRUE(status->signalled);
        EXPECT_EQ(status->signal, c.number);
    }
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
    EXPECT_TRUE(pane.wait_until([](const e2e::Screen& s) { return !s.contains(ready); }))
        << "the alternate screen is left\n"
        << pane.last_screen().text();
    EXPECT_EQ(pane.pane_modes(), e2e::untouched_pane_modes);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal, testing::ValuesIn(signal_cases),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
