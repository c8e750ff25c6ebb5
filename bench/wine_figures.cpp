// Figures of the Windows edition under wine's console in an 80x25 tmux pane:
// the CPU time the game process takes over each found sequence (four
// animation frames of a second and a pause of one), next to the time the
// console process conhost.exe takes to draw, the wall time, and how often
// the game's thread went to sleep and was woken (wine's calls of its server
// among them). The game sleeps in WaitForSingleObject until a delay's end, so
// its share is small. Also the size of the .exe against its target. Not a test: it prints
// figures and fails on none.
//
//   build/dev/bench/wine_figures    (QBD_WINDOWS_GAME names another .exe)
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/proc_reader.h"
#include "tests/windows/wine_game.h"

namespace {

using namespace wine_e2e;

// utime + stime of a process, in milliseconds; -1 when it is gone.
double cpu_ms(pid_t pid) {
    const auto stat = proc::read_stat(pid);
    return stat ? proc::ticks_to_ms(stat->utime + stat->stime) : -1;
}

// The conhost.exe started last: the console of the pane just opened.
pid_t newest_conhost() {
    pid_t newest = 0;
    unsigned long long newest_start = 0;
    for (const pid_t pid : proc::processes()) {
        const auto stat = proc::read_stat(pid);
        if (!stat || stat->name != "conhost.exe") continue;
        if (stat->started >= newest_start) {
            newest_start = stat->started;
            newest = pid;
        }
    }
    return newest;
}

// The voluntary context switches of the process's first thread so far.
long wakeups(pid_t pid) {
    const auto switches = proc::status_field(pid, "voluntary_ctxt_switches");
    return switches ? std::atol(switches->c_str()) : -1;
}

class WineFigures : public WineGame {};

TEST_F(WineFigures, FoundSequence) {
    std::printf("%-6s %10s %14s %14s %18s %14s\n", "game", "wall ms", "game cpu ms", "game cpu %",
                "conhost cpu ms", "game wake-ups");
    for (int game = 1; game <= 3; ++game) {
        ASSERT_NO_FATAL_FAILURE(start_playing());
        const pid_t pid = pane_->program_pid();
        const pid_t conhost = newest_conhost();
        double game_start = 0, conhost_start = 0;
        long wakeups_start = 0;
        before_touch_ = [&] {
            game_start = cpu_ms(pid);
            conhost_start = cpu_ms(conhost);
            wakeups_start = wakeups(pid);
        };
        ASSERT_NO_FATAL_FAILURE(find_kitten());
        ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
        const double wall = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - touch_started_)
                                .count();
        const double game_cpu = cpu_ms(pid) - game_start;
        const double conhost_cpu = cpu_ms(conhost) - conhost_start;
        std::printf("%-6d %10.0f %14.0f %13.1f%% %18.0f %14ld\n", game, wall, game_cpu,
                    100.0 * game_cpu / wall, conhost_cpu, wakeups(pid) - wakeups_start);
        pane_->send_text("n");
        expect_clean_exit();
    }
}

// What a player downloads and keeps: the release .exe, icon and all.
TEST(ExeFigures, Size) {
    if (windows_game().empty()) GTEST_SKIP() << "no Windows edition";
    constexpr std::uintmax_t target = 140000;
    const std::uintmax_t size = std::filesystem::file_size(windows_game());
    std::printf("quillbarrowdance.exe %ju bytes   target <= %ju   %s\n", size, target,
                size <= target ? "ok" : "OVER");
}

}  // namespace
