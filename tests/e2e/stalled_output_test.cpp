// The real game on a pseudo-terminal whose reader stops reading, which tmux
// cannot do: its output fills the terminal and stays stuck. The game must
// sleep while it cannot write, also where the terminal was made non-blocking
// before it started, and a signal that ends it must still end it, with the
// terminal's modes put back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/e2e/game_screen.h"
#include "tests/support/proc_reader.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The game on a pseudo-terminal of its own; the test reads its output only
// when it says so.
class BarePty {
  public:
    // under_shell: the game is not the session's leader but a child of it in
    // the foreground, as a shell's job is, so that a hang-up sends it no
    // SIGCONT; the leader then ends as the game did (a signal N as status
    // 100 + N).
    BarePty(const std::string& folder, bool non_blocking, bool ignore_hang_up,
            bool under_shell = false) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        tcgetattr(slave_, &modes_before_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);  // else the game itself would keep its terminal open
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            for (int fd : {0, 1, 2}) dup2(slave_, fd);
            // One open file description behind all three, as a shell leaves it.
            if (non_blocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
            if (ignore_hang_up) signal(SIGHUP, SIG_IGN);  // as nohup does
            if (under_shell) run_as_a_shell_would();
            if (chdir(folder.c_str()) != 0) _exit(126);
            setenv("TERM", "tmux-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(QBD_GAME_BINARY, QBD_GAME_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(slave_);
        slave_ = -1;
    }
    ~BarePty() {
        if (pid_ > 0 && !reaped_) {
            kill(-pid_, SIGKILL);  // the game under its leader too
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    BarePty(const BarePty&) = delete;
    BarePty& operator=(const BarePty&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const termios& modes_before() const { return modes_before_; }

    // Reads until nothing came for quiet; the bytes read.
    std::size_t read_until_quiet(std::chrono::milliseconds quiet) {
        std::size_t total = 0;
        std::array<char, 65536> buffer{};
        pollfd watched{master_, POLLIN, 0};
        while (poll(&watched, 1, static_cast<int>(quiet.count())) > 0) {
            const ssize_t got = read(master_, buffer.data(), buffer.size());
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    void resize(int columns, int rows) const {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    // The terminal takes no more output: its buffer towards the reader is full.
    bool output_stuck() const {
        const int probe = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) return false;
        pollfd watched{probe, POLLOUT, 0};
        const bool stuck = poll(&watched, 1, 0) == 0;
        close(probe);
        return stuck;
    }

    // CPU time used so far (user and system), in clock ticks.
    long cpu_ticks() const {
        const auto stat = proc::read_stat(pid_);
        if (!stat) return -1;
        return static_cast<long>(stat->utime + stat->stime);
    }

    std::optional<int> wait_status(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    void send(std::string_view keys) const {
        static_cast<void>(write(master_, keys.data(), keys.size()));
    }

    // The reader goes away for good, as when its window is closed.
    void close_master() {
        close(master_);
        master_ = -1;
    }

    termios modes_now() const {
        termios modes{};
        tcgetattr(master_, &modes);
        return modes;
    }

  private:
    static void run_as_a_shell_would() {
        const pid_t game = fork();
        if (game == 0) return;
        int status = 0;
        waitpid(game, &status, 0);
        _exit(WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status));
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    termios modes_before_{};
};

enum class Ending { sigterm, hang_up };

struct StallCase {
    const char* name;
    bool non_blocking;  // O_NONBLOCK set on the terminal before the game starts
    Ending ending;      // while stalled: SIGTERM, or the terminal closed under nohup
};

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

const auto stall_cases = std::to_array<StallCase>({
    {"BlockingTerminal", false, Ending::sigterm},
    {"NonBlockingTerminal", true, Ending::sigterm},
    {"ClosedUnderNohup", true, Ending::hang_up},  // the write fails: the end of a hang-up
});

class StalledOutput : public testing::TestWithParam<StallCase> {};

TEST_P(StalledOutput, SleepsAndStillEnds) {
    game_e2e::GameFolder folder;
    folder.write_items(200);
    BarePty pty(folder.path(), GetParam().non_blocking, GetParam().ending == Ending::hang_up);
    ASSERT_TRUE(pty.started());
    ASSERT_GT(pty.read_until_quiet(300ms), 0u) << "the title came";

    // From now on nothing is read. Each resize repaints the whole screen,
    // until the terminal takes no more.
    const auto give_up = Clock::now() + 10s;
    for (int i = 0; !pty.output_stuck() && Clock::now() < give_up; ++i) {
        pty.resize(80 + i % 2, 25);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(pty.output_stuck()) << "the game's output never filled the terminal";
    pty.resize(81, 26);  // one more repaint waiting to go out
    std::this_thread::sleep_for(100ms);

    // A spinning write would use the whole second.
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    const long before = pty.cpu_ticks();
    std::this_thread::sleep_for(1s);
    const long used = pty.cpu_ticks() - before;
    std::cout << "CPU while stalled: " << used * 1000 / ticks_per_second << " ms in 1000 ms\n";
    EXPECT_LT(used, ticks_per_second / 10) << "the game spins while its output is stuck";

    if (GetParam().ending == Ending::hang_up) {
        pty.close_master();
        const std::optional<int> status = pty.wait_status(5s);
        ASSERT_TRUE(status.has_value()) << "the game outlived its terminal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP);
        return;
    }
    // The reader never comes back: the signal alone must end the game.
    const auto sent = Clock::now();
    ASSERT_EQ(kill(pty.pid(), SIGTERM), 0);
    const std::optional<int> status = pty.wait_status(5s);
    ASSERT_TRUE(status.has_value()) << "SIGTERM waits for the reader";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    std::cout << "ended " << took.count() << " ms after SIGTERM\n";
    // The end takes one brief deadline, about 200 ms; a second more means it
    // waited on the reader. The exact figure is the session benchmark's.
    EXPECT_LT(took, 1s) << "SIGTERM took its time";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    const termios after = pty.modes_now();
    const termios& before_modes = pty.modes_before();
    EXPECT_EQ(after.c_iflag, before_modes.c_iflag);
    EXPECT_EQ(after.c_oflag, before_modes.c_oflag);
    EXPECT_EQ(after.c_lflag, before_modes.c_lflag) << "raw mode left behind";
}

// Under nohup the hang-up of a closed window sends no signal the game
// heeds: as a shell's foreground job it gets no SIGCONT either, and its next
// read gets nothing, which must end it as a hang-up does, at once, neither
// spinning on the read nor waiting for a key that never comes.
TEST(ClosedTerminal, EndsTheGameUnderNohup) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while playing" : "at the title");
        game_e2e::GameFolder folder;
        folder.write_items(200);
        BarePty pty(folder.path(), false, true, true);
        ASSERT_TRUE(pty.started());
        ASSERT_GT(pty.read_until_quiet(300ms), 0u) << "the title came";
        if (playing) {
            pty.send("x");
            ASSERT_GT(pty.read_until_quiet(300ms), 0u) << "the board came";
        }
        pty.close_master();
        const std::optional<int> status = pty.wait_status(5s);
        ASSERT_TRUE(status.has_value()) << "the game outlived its terminal";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 100 + SIGHUP)
            << "status " << *status;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, StalledOutput, testing::ValuesIn(stall_cases),
                         [](const testing::TestParamInfo<StallCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
