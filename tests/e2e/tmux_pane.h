// One program running in a real terminal: its own tmux server at 80x25, keys
// sent in, the screen read back cell by cell with its colours.
//
// Typical use:
//
//     e2e::TmuxPane pane({.command = {QBD_GAME_BINARY},
//                         .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
//                         .working_directory = QBD_SOURCE_DIR});
//     ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt));
//     pane.send_keys({"Up", "C-c"});
//     auto status = pane.wait_for_exit();
//     ASSERT_TRUE(status && status->exited && status->code == 0);
//     EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
//
// The program runs under pane_runner, which acts as its shell: it gives the
// program the terminal as a foreground job of its own, records `stty -a` of
// the pane's terminal before the program starts, while it is stopped and after
// it ends, and writes its exit status. The pane stays after the program ends,
// so the last screen can still be read. Every pane has its own tmux server
// socket, so tests may run in parallel; the server is killed on destruction.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

inline constexpr std::chrono::milliseconds default_timeout{15000};

// A 24-bit colour of a cell: this bit with 0xRRGGBB.
inline constexpr int rgb_colour = 0x1000000;

// One cell as tmux holds it.
struct Cell {
    std::string glyph = " ";  // UTF-8 of the character shown
    int fg = -1;  // -1: the terminal's default; 0..255 (8..15 bright); rgb_colour | 0xRRGGBB
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

// The pane's cells, rows of `columns` cells (missing cells are default blanks).
class Screen {
  public:
    Screen() = default;
    Screen(int columns, int rows);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Cell& at(int column, int row) const;
    Cell& at(int column, int row);
    // The glyphs of one row joined, trailing blanks kept.
    std::string row_text(int row) const;
    // All rows joined with '\n'.
    std::string text() const;
    bool contains(std::string_view text) const;

  private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

// Parses the output of `capture-pane -p -e -N` into a screen of the given size.
Screen parse_capture(std::string_view captured, int columns, int rows);

struct PaneOptions {
    std::vector<std::string> command{};      // program and arguments, run directly (no shell)
    std::vector<std::string> environment{};  // "NAME=value" pairs added for the program
    std::string working_directory{};         // empty: the test's own
    int columns = 80;
    int rows = 25;
    // tmux commands run on the new server before the session starts, each a
    // list of words, e.g. {"set", "-g", "window-style", "bg=white"}.
    std::vector<std::vector<std::string>> server_commands{};
    // When set, every byte the program writes to the pane, from its first,
    // is appended to this file (tmux pipe-pane).
    std::string output_log{};
};

struct ExitStatus {
    bool exited = false;  // ended by exit(): code is valid
    int code = 0;
    bool signalled = false;  // ended by a signal: signal is valid
    int signal = 0;
};

class TmuxPane {
  public:
    explicit TmuxPane(PaneOptions options);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Whether the server, the session and the program came up.
    bool started() const { return started_; }

    // send-keys -l: the text typed literally.
    bool send_text(std::string_view text);
    // send-keys with tmux key names: "Up", "KP8", "C-c", "M-q", "Escape", "Enter", "F5".
    bool send_keys(const std::vector<std::string>& names);
    // send-keys -H: these exact bytes, as if the terminal had sent them.
    bool send_bytes(std::string_view bytes);

    // The screen now (capture-pane -p -e -N).
    Screen capture() const;
    // Polls the screen until ready(screen) holds or the timeout passes. The
    // last screen read is kept in last_screen() for failure messages.
    bool wait_until(const std::function<bool(const Screen&)>& ready,
                    std::chrono::milliseconds timeout = default_timeout);
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = default_timeout);
    const Screen& last_screen() const { return last_screen_; }

    // Whether tmux shows the cursor in the pane.
    bool cursor_visible() const;
    // The terminal modes tmux keeps for the pane that a program may set and
    // must undo, e.g. "alternate 0, cursor keys 0, keypad 0, cursor 1, ...":
    // untouched_pane_modes before any program changed them.
    std::string pane_modes() const;

    // The program's status once it has ended.
    std::optional<ExitStatus> exit_status() const;
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout = default_timeout);

    // Process id of the program (not of the runner); 0 if unknown.
    pid_t program_pid() const;
    bool signal_program(int signal);
    // To the program's whole process group, as the shell's kill %1 sends it.
    bool signal_job(int signal);
    // After a stop (SIGTSTP, SIGSTOP): waits until the runner noticed it.
    bool wait_until_stopped(std::chrono::milliseconds timeout = default_timeout);
    // What the shell's fg does: gives the terminal back and sends SIGCONT.
    // Also for a job that goes on in the background (its state "background").
    bool resume();
    // The runner's word on the program: "stopped", "running", "background".
    std::string job_state() const;
    // How many times the program has stopped so far.
    int stops() const;

    // `stty -a` of the pane's terminal: before the program, during the last
    // stop as the program left it, after it ended ("" until recorded).
    std::string stty_before() const;
    std::string stty_stopped() const;
    std::string stty_after() const;

    bool resize(int columns, int rows);

    // Runs one tmux command on this pane's server; returns its standard output.
    std::string tmux(const std::vector<std::string>& arguments) const;

  private:
    std::string read_state(const char* name) const;

    std::string socket_;
    std::string state_dir_;
    int columns_ = 80;
    int rows_ = 25;
    bool started_ = false;
    Screen last_screen_;
};

inline constexpr std::string_view untouched_pane_modes =
    "alternate 0, cursor keys 0, keypad 0, cursor 1, wrap 1, insert 0, origin 0";

// The modes of an `stty -a` report: without the speed, rows and columns, so
// reports from before and after a resize compare equal.
std::string modes_of(const std::string& stty_report);

// Runs argv (no shell), waits, and returns its standard output; status gets
// the wait status when not null.
std::string run_program(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace e2e
