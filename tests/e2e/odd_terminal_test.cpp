// The real game on terminals that describe themselves oddly: a size of 0x0,
// and terminfo entries, compiled with tic into a folder of their own, whose
// capabilities read strings, run long, or come in halves that do not fit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

const std::string title = test_support::game_title();
constexpr std::string_view start_text = screen_texts::start_prompt;

std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Plays from the title into a board and quits; the run must end cleanly.
void quit_from_the_title(e2e::TmuxPane& pane) {
    ASSERT_TRUE(pane.send_text(" "));
    ASSERT_TRUE(pane.wait_for_text("--------------------")) << pane.last_screen().text();
    ASSERT_TRUE(pane.send_text("q"));
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << pane.last_screen().text();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
    EXPECT_TRUE(pane.cursor_visible());
}

struct TerminfoCase {
    const char* name;
    std::string capabilities;  // over tmux-256color, in terminfo source
    bool rmcup_shown;          // the marked rmcup was sent at the end
    bool margins_off;          // while the game runs
};

void PrintTo(const TerminfoCase& c, std::ostream* out) {
    *out << c.name;
}

// The rmcup of every entry prints a mark, so the end shows whether it was sent.
const std::string marked_rmcup = "rmcup=\\E[?1049lrmcup was sent,";

const std::vector<TerminfoCase> terminfo_cases = {
    // tparm would take the colour number for a pointer.
    {"StringParameterInSetaf", "setaf=\\E[3%p1%sm, setab=\\E[4%p1%sm," + marked_rmcup, true, false},
    // Cut to fit, the 300 bytes would end inside a sequence that eats a letter.
    {"OverlongSetaf", "setaf=" + repeated("\\E[3%p1%dm", 60) + "," + marked_rmcup, true, false},
    {"PairedAlternateScreen", "smcup=\\E[?1049h," + marked_rmcup, true, false},
    // Too long to send, so its rmcup must not be sent either.
    {"OverlongSmcupDropsItsRmcup", "smcup=\\E[?1049h" + repeated("\\E[m", 200) + "," + marked_rmcup,
     false, false},
    // The last column wraps at once: margins off while the game runs, and on
    // again after.
    {"ImmediateWrapTurnsMarginsOff", "xenl@, rmam=\\E[?7l, smam=\\E[?7h," + marked_rmcup, true,
     true},
    // A deferred wrap (xenl, as xterm's) makes the last cell safe: margins
    // stay on, though the entry could turn them off.
    {"DeferredWrapKeepsMarginsOn", "rmam=\\E[?7l, smam=\\E[?7h," + marked_rmcup, true, false},
    // No margins to turn off at all.
    {"NoAutoMargins", "am@, xenl@, rmam=\\E[?7l, smam=\\E[?7h," + marked_rmcup, true, false},
};

// Whether the pane's margins wrap (DECAWM), as tmux keeps it.
bool wraps(const e2e::TmuxPane& pane) {
    return pane.tmux({"display-message", "-p", "-t", "e2e", "#{wrap_flag}"}) == "1\n";
}

class OddEntry : public testing::Test {
  protected:
    void SetUp() override { folder_.write_items(200); }

    // Compiles the entry qbd-odd, capabilities over tmux-256color, into the
    // game's folder; returns its path.
    std::string compile_entry(const std::string& capabilities) const {
        const std::string source = folder_.path() + "/qbd-odd.src";
        std::ofstream(source) << "qbd-odd|a terminal description for the tests,\n\t" << capabilities
                              << "\n\tuse=tmux-256color,\n";
        const std::string directory = folder_.path() + "/terminfo";
        int status = 0;
        e2e::run_program({"tic", "-x", "-o", directory, source}, &status);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? directory : "";
    }

    game_e2e::GameFolder folder_;
};

class OddTerminfo : public OddEntry, public testing::WithParamInterface<TerminfoCase> {};

TEST_P(OddTerminfo, ShowsTheTitleAndPairsItsModes) {
    const std::string terminfo = compile_entry(GetParam().capabilities);
    ASSERT_FALSE(terminfo.empty()) << "tic failed";
    e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                        .environment = {"TERMINFO=" + terminfo, "TERM=qbd-odd", "LC_ALL=C.UTF-8"},
                        .working_directory = folder_.path()});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(start_text)) << pane.last_screen().text();
    EXPECT_EQ(pane.last_screen().row_text(0).substr(0, title.size()), title);
    EXPECT_EQ(wraps(pane), !GetParam().margins_off);
    ASSERT_NO_FATAL_FAILURE(quit_from_the_title(pane));
    EXPECT_EQ(pane.capture().contains("rmcup was sent"), GetParam().rmcup_shown)
        << pane.capture().text();
    EXPECT_EQ(pane.pane_modes(), e2e::untouched_pane_modes) << "margins on again, and the rest";
}

INSTANTIATE_TEST_SUITE_P(Entries, OddTerminfo, testing::ValuesIn(terminfo_cases),
                         [](const testing::TestParamInfo<TerminfoCase>& info) {
                             return std::string(info.param.name);
                         });

// Where a terminal's meta mode is xterm's, the game asks it to send Alt as
// ESC (mode 1036), with the terminal's own setting saved first: the end
// puts that setting back. tmux keeps no such mode, so the bytes tell.
TEST_F(OddEntry, XtermMetaModeIsPutBackAtTheEnd) {
    const std::string terminfo = compile_entry("smm=\\E[?1034h, rmm=\\E[?1034l,");
    ASSERT_FALSE(terminfo.empty()) << "tic failed";
    const std::string log = folder_.path() + "/output.log";
    e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                        .environment = {"TERMINFO=" + terminfo, "TERM=qbd-odd", "LC_ALL=C.UTF-8"},
                        .working_directory = folder_.path(),
                        .output_log = log});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(start_text)) << pane.last_screen().text();
    ASSERT_NO_FATAL_FAILURE(quit_from_the_title(pane));
    std::string written;
    for (int attempt = 0; attempt < 100 && written.find("\033[?1036r") == std::string::npos;
         ++attempt) {
        std::ifstream file(log, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::size_t set = written.rfind("\033[?1036h");
    ASSERT_NE(set, std::string::npos) << "the mode was asked for";
    EXPECT_NE(written.find("\033[?1036s"), std::string::npos) << "after the setting was saved";
    EXPECT_NE(written.find("\033[?1036r", set), std::string::npos) << "and put back at the end";
}

struct UnknownSizeCase {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const UnknownSizeCase& c, std::ostream* out) {
    *out << c.name;
}

// The terminal reports 0x0; whatever else says a size, the game plays.
const std::vector<UnknownSizeCase> unknown_size_cases = {
    {"NothingElseKnows", {"TERM=tmux-256color"}},
    {"TerminfoTooSmall", {"TERM=xterm"}},  // lines#24
    {"EnvironmentLarger", {"TERM=tmux-256color", "LINES=30", "COLUMNS=100"}},
    {"EnvironmentTooSmall", {"TERM=tmux-256color", "LINES=10", "COLUMNS=40"}},
};

class UnknownSize : public testing::TestWithParam<UnknownSizeCase> {};

TEST_P(UnknownSize, PlaysAt80By25) {
    game_e2e::GameFolder folder;
    folder.write_items(200);
    std::vector<std::string> environment = GetParam().environment;
    environment.push_back("LC_ALL=C.UTF-8");
    e2e::TmuxPane pane(
        {.command = {"sh", "-c", "stty rows 0 cols 0 && exec \"$0\"", QBD_GAME_BINARY},
         .environment = environment,
         .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(start_text)) << pane.last_screen().text();
    EXPECT_FALSE(pane.last_screen().contains("the game needs at least"));
    EXPECT_EQ(pane.last_screen().row_text(0).substr(0, title.size()), title);
    ASSERT_NO_FATAL_FAILURE(quit_from_the_title(pane));
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnknownSize, testing::ValuesIn(unknown_size_cases),
                         [](const testing::TestParamInfo<UnknownSizeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
