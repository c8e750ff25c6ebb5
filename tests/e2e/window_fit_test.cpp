// The menu entry's option: a terminal window too small for the game is asked
// to grow to 80x25 (XTWINOPS, CSI 8 ; rows ; columns t) and given its size
// back at the end; without the option, or in a window large enough, nothing
// is asked. tmux takes no such request, so the bytes the game writes tell,
// and the notice shows as in any terminal that does not grow.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;

struct FitCase {
    const char* name;
    std::vector<std::string> arguments;
    int columns;
    int rows;
    const char* grow;  // the request, nullptr where none may be sent
    const char* back;  // the size given back at the end
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<FitCase> fit_cases = {
    {"AskedAt80x24", {"--fit-window"}, 80, 24, "\033[8;25;80t", "\033[8;24;80t"},
    {"AskedAt100x20KeepsTheWidth", {"--fit-window"}, 100, 20, "\033[8;25;100t", "\033[8;20;100t"},
    {"AskedAt70x30KeepsTheHeight", {"--fit-window"}, 70, 30, "\033[8;30;80t", "\033[8;30;70t"},
    {"AskedAt80x25", {"--fit-window"}, 80, 25, nullptr, nullptr},
    {"AskedAt120x40", {"--fit-window"}, 120, 40, nullptr, nullptr},
    {"NotAskedAt80x24", {}, 80, 24, nullptr, nullptr},
    {"NotAskedAt60x20", {"--colours", "pc"}, 60, 20, nullptr, nullptr},
};

class WindowFit : public testing::TestWithParam<FitCase> {};

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every window resize request in text (a cursor move to row 8 is none).
std::size_t resize_requests(const std::string& text) {
    static const std::regex request("\033\\[8;[0-9]*;[0-9]*t");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), request), {}));
}

TEST_P(WindowFit, AsksOnlyWhenToldAndTooSmallAndGivesTheSizeBack) {
    const FitCase& c = GetParam();
    GameFolder folder;
    folder.write_items(200);
    const std::string log = folder.path() + "/output.log";
    std::vector<std::string> command = {QBD_GAME_BINARY};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    e2e::TmuxPane pane({.command = command,
                        .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
                        .working_directory = folder.path(),
                        .columns = c.columns,
                        .rows = c.rows,
                        .output_log = log});
    ASSERT_TRUE(pane.started());
    const bool small = c.columns < 80 || c.rows < 25;
    const std::string notice = "This window is " + std::to_string(c.columns) + "x" +
                               std::to_string(c.rows) + "; the game needs at least 80x25.";
    ASSERT_TRUE(pane.wait_for_text(small ? notice : std::string(screen_texts::start_prompt)))
        << pane.last_screen().text();
    pane.send_text("q");
    if (!small) pane.send_text("q");  // the first leaves the title
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);

    // The log follows the pane: wait for the restore's last bytes.
    std::string written;
    for (int attempt = 0; attempt < 100; ++attempt) {
        written = read_file(log);
        if (written.find("\033[?1049l") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(written.find("\033[?1049l"), std::string::npos) << "the restore was written";
    if (c.grow == nullptr) {
        EXPECT_EQ(resize_requests(written), 0u) << "no window request";
        return;
    }
    EXPECT_EQ(count_of(written, c.grow), 1u) << "asked once, at the start";
    EXPECT_EQ(resize_requests(written), 2u) << "and nothing else but the size back";
    const std::size_t grown = written.find(c.grow);
    const std::size_t back = written.find(c.back);
    ASSERT_NE(back, std::string::npos) << "the old size given back";
    EXPECT_LT(grown, back);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFit, testing::ValuesIn(fit_cases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
