// Start-up before the first screen: the item file, its override, its
// failures, and a break while it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/support/proc_reader.h"

namespace {

using namespace game_e2e;
using namespace std::chrono_literals;

// Runs the game with no terminal at all, in folder: what it wrote on standard
// output, with its exit status.
// With item_file, the override names it.
// With open_files, the game may hold no more files than that (prlimit, so
// that the shell still has room for the redirection).
std::string run_without_terminal(const std::string& folder, int& status, std::string& errors,
                                 const std::string& item_file = "", int open_files = 0) {
    const std::string error_file = folder + "/stderr.txt";
    const std::string override_item_file = item_file.empty() ? "" : "NKI\\classic.nki=" + item_file;
    const std::string limit =
        open_files > 0 ? "prlimit --nofile=" + std::to_string(open_files) + " " : "";
    const std::string output = e2e::run_program(
        {"setsid", "-w", "sh", "-c", "cd \"$1\" && exec " + limit + "env $4 \"$2\" 2>\"$3\"", "sh",
         folder, QBD_GAME_BINARY, error_file, override_item_file},
        &status);
    std::ifstream file(error_file);
    errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return output;
}

// With no file left to open, a good item file fails to load: the message
// is the usual one, and standard error names the real cause. Which limit leaves
// no room just for the item file depends on what else is open then, so
// the limits are tried in turn: each load that fails says why.
TEST(GameLoad, NoRoomForTheFileIsNamed) {
    GameFolder folder;
    folder.write_items(200);
    int load_failures = 0;
    for (int open_files = 4; open_files <= 8; ++open_files) {
        SCOPED_TRACE(testing::Message() << "at most " << open_files << " open files");
        int status = -1;
        std::string errors;
        if (run_without_terminal(folder.path(), status, errors, "", open_files) != load_failure)
            continue;
        ++load_failures;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(errors, "quillbarrowdance: nki/classic.nki: Too many open files\n");
    }
    EXPECT_GT(load_failures, 0) << "no limit left the item file without room";
}

// The load failure's line on standard output, the status, and one line on
// standard error that names the file and says why.
TEST(GameLoad, FailuresPrintTheMessageAndWhy) {
    struct Case {
        int lines;  // -1: no item file at all
        const char* reason;
    };
    for (const Case c :
         {Case{-1, "No such file or directory"}, Case{199, "199 lines; at least 200 are needed"},
          Case{1, "1 line; at least 200 are needed"},
          Case{0, "0 lines; at least 200 are needed"}}) {
        SCOPED_TRACE(c.reason);
        GameFolder folder;
        if (c.lines >= 0) folder.write_items(c.lines);
        const std::string why = std::string("quillbarrowdance: nki/classic.nki: ") + c.reason;
        int status = -1;
        std::string errors;
        EXPECT_EQ(run_without_terminal(folder.path(), status, errors), load_failure);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(errors, why + "\n");

        // In a terminal: the two lines are all there is, and the terminal is untouched.
        expect_load_failure_alone({.command = {QBD_GAME_BINARY},
                                   .environment = {"TERM=tmux-256color"},
                                   .working_directory = folder.path()},
                                  why);
    }
}

// Files the system will not hand over, or that never end, named by the
// override: each named with its reason.
TEST(GameLoad, RefusedFilesSayWhy) {
    GameFolder folder;
    const std::string locked = folder.path() + "/locked.nki";
    std::ofstream(locked) << "a line\n";
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    struct Case {
        std::string file;
        const char* reason;
    };
    for (const Case& c :
         {Case{folder.path() + "/nki", "Is a directory"}, Case{"/dev/zero", "longer than 64 MiB"},
          Case{folder.path() + "/absent.nki", "No such file or directory"},
          Case{locked, "Permission denied"}}) {
        SCOPED_TRACE(c.file);
        // root reads any file: the locked one is tried as nobody.
        const bool as_nobody = c.file == locked && geteuid() == 0;
        const std::string drop =
            as_nobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
        const std::string error_file = "/tmp/qbd-load-errors-" + std::to_string(getpid());
        int status = -1;
        const std::string output =
            e2e::run_program({"sh", "-c", "exec $1 \"$2\" --items \"$3\" 2>\"$4\"", "sh", drop,
                              QBD_GAME_BINARY, c.file, error_file},
                             &status);
        std::ifstream file(error_file);
        const std::string errors{std::istreambuf_iterator<char>(file),
                                 std::istreambuf_iterator<char>()};
        std::filesystem::remove(error_file);
        if (as_nobody && errors.find("setpriv") != std::string::npos)
            GTEST_SKIP() << "running as root, and setpriv cannot drop to nobody: " << errors;
        EXPECT_EQ(output, load_failure);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(errors, "quillbarrowdance: " + c.file + ": " + c.reason + "\n");
    }
}

// The file's name is the player's own text: on standard error its control
// characters show as "?", the C1 ones too (an 8-bit CSI clears the screen),
// as the locale spells them.
TEST(GameLoad, ControlsInTheFileNameAreMasked) {
    GameFolder folder;
    struct Case {
        const char* locale;
        std::string name;
        std::string shown;
    };
    for (const Case& c : {Case{"LC_ALL=C",
                               "/nowhere/\x1b[2J\x9b"
                               "2J\x85.nki",
                               "/nowhere/?[2J?2J?.nki"},
                          Case{"LC_ALL=C.UTF-8",
                               "/nowhere/\x1b[2J\xc2\x9b"
                               "2J\xe2\x82\xac.nki",
                               "/nowhere/?[2J?2J\xe2\x82\xac.nki"}}) {
        SCOPED_TRACE(c.locale);
        const std::string error_file = folder.path() + "/stderr.txt";
        int status = -1;
        const std::string output =
            e2e::run_program({"sh", "-c", "exec env \"$1\" \"$2\" --items \"$3\" 2>\"$4\"", "sh",
                              c.locale, QBD_GAME_BINARY, c.name, error_file},
                             &status);
        std::ifstream file(error_file);
        const std::string errors{std::istreambuf_iterator<char>(file),
                                 std::istreambuf_iterator<char>()};
        EXPECT_EQ(output, load_failure);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(errors, "quillbarrowdance: " + c.shown + ": No such file or directory\n");
    }
}

TEST(GameLoad, OverrideNamesTheItemFile) {
    GameFolder folder;  // no nki/classic.nki of its own
    GameFolder elsewhere;
    elsewhere.write_items(200);
    e2e::TmuxPane pane(
        {.command = {QBD_GAME_BINARY},
         .environment = {"TERM=tmux-256color", "NKI\\Classic.NKI=" + elsewhere.item_file()},
         .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt)) << pane.last_screen().text();
    pane.send_text("x");
    ASSERT_TRUE(pane.wait_until(board_is_shown));
    pane.send_text("q");
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
}

// Whether the program is inside the load: its SIGINT handler is in place,
// and it holds the item file open or sleeps in the kernel (in an open that
// waits for a FIFO's writer).
bool inside_the_load(pid_t pid, const std::string& item_file) {
    const auto caught = proc::status_field(pid, "SigCgt");
    if (!caught || (std::stoull(*caught, nullptr, 16) & (1ull << (SIGINT - 1))) == 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(proc::folder(pid) + "/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == item_file) return true;
    const auto stat = proc::read_stat(pid);
    return stat && stat->state == 'S';
}

// The test's own end of a FIFO: opened for reading and writing, so it never
// waits for the game and a write never meets a closed pipe.
class FifoEnd {
  public:
    explicit FifoEnd(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~FifoEnd() {
        stop_ = true;
        if (trickle_.joinable()) trickle_.join();
        if (fd_ >= 0) close(fd_);
    }
    FifoEnd(const FifoEnd&) = delete;
    FifoEnd& operator=(const FifoEnd&) = delete;

    void write_lines(int count) const {
        std::string text;
        for (int i = 1; i <= count; ++i) text += test_line(i) + "\n";
        ASSERT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Bytes without a line end, a kilobyte every 5 ms, until the end.
    void trickle() {
        trickle_ = std::thread([this] {
            const std::string bytes(1024, 'x');
            while (!stop_) {
                [[maybe_unused]] const ssize_t ignored = write(fd_, bytes.data(), bytes.size());
                std::this_thread::sleep_for(5ms);
            }
        });
    }

  private:
    int fd_;
    std::atomic<bool> stop_ = false;
    std::thread trickle_;
};

enum class Source { no_writer, gone_quiet, never_ends };
enum class Strike { ctrl_c_typed, kill_int };

struct BreakCase {
    const char* name;
    Source source;
    Strike strike;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

// Item files that hold the load for ever, and the two ways a break comes.
const auto break_cases = std::to_array<BreakCase>({
    {"FifoWithoutWriterCtrlC", Source::no_writer, Strike::ctrl_c_typed},  // waits in the open
    {"FifoWithoutWriterKill", Source::no_writer, Strike::kill_int},
    {"FifoGoneQuietCtrlC", Source::gone_quiet, Strike::ctrl_c_typed},  // 150 lines, then nothing
    {"FifoGoneQuietKill", Source::gone_quiet, Strike::kill_int},
    {"EndlessLineCtrlC", Source::never_ends, Strike::ctrl_c_typed},  // bytes that never end a line
    {"EndlessLineKill", Source::never_ends, Strike::kill_int},
});

class BreakDuringTheLoad : public testing::TestWithParam<BreakCase> {};

// Whatever the file is doing, a break ends the run at once with its report,
// before the screen is touched.
TEST_P(BreakDuringTheLoad, EndsTheRunAtOnce) {
    GameFolder folder;
    ASSERT_EQ(mkfifo(folder.item_file().c_str(), 0644), 0);
    std::optional<FifoEnd> writer;
    if (GetParam().source != Source::no_writer) writer.emplace(folder.item_file());
    if (GetParam().source == Source::gone_quiet) {
        ASSERT_NO_FATAL_FAILURE(writer->write_lines(150));
    }
    if (GetParam().source == Source::never_ends) writer->trickle();
    e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
                        .environment = {"TERM=tmux-256color"},
                        .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!inside_the_load(pane.program_pid(), folder.item_file()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(inside_the_load(pane.program_pid(), folder.item_file()));
    if (GetParam().strike == Strike::ctrl_c_typed) {
        ASSERT_TRUE(pane.send_keys({"C-c"}));  // the terminal is still cooked: a SIGINT
    } else {
        ASSERT_TRUE(pane.signal_program(SIGINT));
    }
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited) << pane.capture().text();
    const e2e::Screen screen = pane.capture();
    EXPECT_TRUE(screen.contains("stopped by a break while reading the NKI file")) << screen.text();
    EXPECT_FALSE(screen.contains("Press any key")) << screen.text();
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

INSTANTIATE_TEST_SUITE_P(Sources, BreakDuringTheLoad, testing::ValuesIn(break_cases),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                             return info.param.name;
                         });

// A stream without end and without a break stops at the reader's bound with
// the load-failure message and its reason.
TEST(GameLoad, EndlessStreamFailsTheLoad) {
    GameFolder folder;
    int status = -1;
    std::string errors;
    EXPECT_EQ(run_without_terminal(folder.path(), status, errors, "/dev/zero"), load_failure);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(errors, "quillbarrowdance: /dev/zero: longer than 64 MiB\n");
}

// Item files that are streams, not files on a disk: read to their 200th line.
TEST(GameLoad, StreamsOf200LinesLoad) {
    struct StreamCase {
        const char* name;
        bool fifo;  // nki/classic.nki is a FIFO that stays open after 200 lines
        std::vector<std::string> command;
    };
    const auto cases = std::to_array<StreamCase>({
        {"a FIFO that stays open after 200 lines", true, {QBD_GAME_BINARY}},
        {"a process substitution",
         false,
         {"bash", "-c",
          "exec env \"NKI\\\\classic.nki\"=<(for i in $(seq 200); do echo \"line $i\"; done) "
          "\"$0\"",
          QBD_GAME_BINARY}},
    });
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        std::optional<FifoEnd> writer;
        if (c.fifo) {
            ASSERT_EQ(mkfifo(folder.item_file().c_str(), 0644), 0);
            writer.emplace(folder.item_file());
            ASSERT_NO_FATAL_FAILURE(writer->write_lines(200));
        }
        e2e::TmuxPane pane({.command = c.command,
                            .environment = {"TERM=tmux-256color"},
                            .working_directory = folder.path()});
        ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt)) << pane.last_screen().text();
        pane.send_text("q");
        ASSERT_TRUE(pane.wait_until(board_is_shown));
        pane.send_text("q");
        ASSERT_TRUE(pane.wait_for_exit());
    }
}

}  // namespace
