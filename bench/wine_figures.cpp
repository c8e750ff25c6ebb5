// Figures of the Windows edition under wine's console in an 80x25 tmux pane:
// the CPU time the game process takes over each found sequence (four
// animation frames of a second and a pause of one), next to the time the
// console process conhost.exe takes to draw, and the wall time. The game
// sleeps in WaitForSingleObject until the next timer tick, so its share is
// small. Not a test: it prints figures and checks no target.
//
//   QBD_WINDOWS_GAME=build/windows/game/quillbarrowdance.exe build/dev/bench/wine_figures
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/wine/wine_game.h"

namespace {

using namespace wine_e2e;

// utime + stime of a process, in milliseconds; -1 when it is gone.
double cpu_ms(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return -1;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The conhost.exe started last: the console of the pane just opened.
pid_t newest_conhost() {
    pid_t newest = 0;
    unsigned long long newest_start = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        if (!std::getline(file, stat) || stat.find("(conhost.exe)") == std::string::npos) continue;
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        unsigned long long start = 0;
        for (int i = 3; i <= 22 && fields >> field; ++i)
            if (i == 22) start = std::stoull(field);
        if (start >= newest_start) {
            newest_start = start;
            newest = pid;
        }
    }
    closedir(proc);
    return newest;
}

class WineFigures : public WineGame {};

TEST_F(WineFigures, FoundSequence) {
    std::printf("%-6s %10s %14s %14s %18s\n", "game", "wall ms", "game cpu ms", "game cpu %",
                "conhost cpu ms");
    for (int game = 1; game <= 3; ++game) {
        ASSERT_NO_FATAL_FAILURE(start_playing());
        const pid_t pid = pane_->program_pid();
        const pid_t conhost = newest_conhost();
        double game_start = 0, conhost_start = 0;
        before_touch_ = [&] {
            game_start = cpu_ms(pid);
            conhost_start = cpu_ms(conhost);
        };
        ASSERT_NO_FATAL_FAILURE(find_kitten());
        ASSERT_TRUE(pane_->wait_for_text(prompt_text, 15s)) << pane_->last_screen().text();
        const double wall = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - touch_started_)
                                .count();
        const double game_cpu = cpu_ms(pid) - game_start;
        const double conhost_cpu = cpu_ms(conhost) - conhost_start;
        std::printf("%-6d %10.0f %14.0f %13.1f%% %18.0f\n", game, wall, game_cpu,
                    100.0 * game_cpu / wall, conhost_cpu);
        pane_->send_text("n");
        expect_clean_exit();
    }
}

}  // namespace
