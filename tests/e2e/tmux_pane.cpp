/*
 * Runs a program in a detached tmux session on a private socket, so that a test can type at it,
 * read its screen and follow its life. Input, resizing and screen reads each run the tmux client
 * as a child process; captured text and its SGR escapes are then parsed into a grid of cells.
 * Pids, exit status, stops and stty reports come instead from files in a state directory handed to
 * the runner, read afresh on each query. The constructor creates server and session in one command
 * list, and the destructor kills the server before it deletes the directory.
 */
#include "tests/e2e/tmux_pane.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

std::atomic<int> pane_counter{0};

// The pid separates test processes running at once and the counter separates panes within one
// process; the clock digits make a clash with a leftover socket unlikely when a pid is reused.
std::string unique_socket_name() {
    return "qbd-e2e-" + std::to_string(getpid()) + "-" + std::to_string(pane_counter++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

// Returns an empty string when the directory can't be made, which the constructor takes as a
// reason not to start tmux.
std::string make_state_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qbd-pane-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return "";
    return buffer.data();
}

void remove_state_dir(const std::string& dir) {
    if (dir.empty()) return;
    run_program({"rm", "-rf", dir});
}

// One SGR sequence's parameters applied to the running attributes.
void apply_sgr(std::string_view parameters, Cell& pen) {
    // An omitted parameter counts as 0, so an empty list becomes {0}, a full reset, and "1;;31"
    // becomes {1, 0, 31}.
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            values.push_back(any ? value : 0);
            value = 0;
            any = false;
        }
    }
    values.push_back(any ? value : 0);
    // Parameters apply from left to right on top of the running pen: "0;1;31" clears it, then sets
    // bold and foreground 1.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int v = values[i];
        if (v == 0) {
            pen.fg = pen.bg = -1;
            pen.bold = pen.reverse = false;
        } else if (v == 1) {
            pen.bold = true;
        } else if (v == 22) {
            pen.bold = false;
        } else if (v == 7) {
            pen.reverse = true;
        } else if (v == 27) {
            pen.reverse = false;
        } else if (v >= 30 && v <= 37) {
            pen.fg = v - 30;
        } else if (v >= 40 && v <= 47) {
            pen.bg = v - 40;
        } else if (v >= 90 && v <= 97) {
            // Bright colours follow the eight basic ones, so 94 becomes 94 - 90 + 8 = 12.
            pen.fg = v - 90 + 8;
        } else if (v >= 100 && v <= 107) {
            pen.bg = v - 100 + 8;
        } else if (v == 39) {
            pen.fg = -1;
        } else if (v == 49) {
            pen.bg = -1;
        } else if (v == 38 || v == 48) {
            // "38;5;208" gives 208, and "38;2;255;128;0" gives rgb_colour combined with 0xFF8000.
            // Moving i past the operands keeps them from being read as attributes of their own. A
            // form that is cut short or unknown stores -2, distinct from the default colour's -1.
            int colour = -2;
            if (i + 2 < values.size() && values[i + 1] == 5) {
                colour = values[i + 2];
                i += 2;
            } else if (i + 4 < values.size() && values[i + 1] == 2) {
                colour = rgb_colour | values[i + 2] << 16 | values[i + 3] << 8 | values[i + 4];
                i += 4;
            }
            (v == 38 ? pen.fg : pen.bg) = colour;
        }
    }
}

// Takes the length from the lead byte's high bits: 0xE2 gives 3. A stray continuation byte counts
// as 1, so the parser still moves forward.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// A file that doesn't exist yet reads the same as an empty one, which lets the wait loops poll for
// it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

Screen::Screen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

// Cells lie row by row: column 3 of row 2 on an 80-column screen is index 163. The range check
// covers only that flat index, so callers must keep column below columns_.
const Cell& Screen::at(int column, int row) const {
    return cells_.at(static_cast<std::size_t>(row * columns_ + column));
}

Cell& Screen::at(int column, int row) {
    return cells_.at(static_cast<std::size_t>(row * columns_ + column));
}

// A glyph can be several bytes long, so a byte offset in the result isn't necessarily a column.
std::string Screen::row_text(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text += at(column, row).glyph;
    return text;
}

std::string Screen::text() const {
    std::string all;
    for (int row = 0; row < rows_; ++row) {
        if (row > 0) all += '\n';
        all += row_text(row);
    }
    return all;
}

// Looks at one row at a time, so text that wraps onto the next row isn't found.
bool Screen::contains(std::string_view text) const {
    for (int row = 0; row < rows_; ++row)
        if (row_text(row).find(text) != std::string::npos) return true;
    return false;
}

// The pen survives newlines, so attributes last across rows until another SGR changes them. Cells
// the capture doesn't reach keep their default value, and rows beyond the given height are
// ignored.
Screen parse_capture(std::string_view captured, int columns, int rows) {
    Screen screen(columns, rows);
    Cell pen;
    int row = 0;
    int column = 0;
    std::size_t i = 0;
    while (i < captured.size() && row < rows) {
        const auto byte = static_cast<unsigned char>(captured[i]);
        if (byte == '\n') {
            ++row;
            column = 0;
            ++i;
        } else if (byte == 0x1B) {
            // ESC [ parameters final; only SGR changes the pen.
            std::size_t end = i + 1;
            if (end < captured.size() && captured[end] == '[') {
                ++end;
                // A byte from 0x40 to 0x7E ends the sequence. For ESC [1;31m, end stops six bytes
                // after ESC, and the substring passed on is the four bytes "1;31".
                while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E))
                    ++end;
                if (end < captured.size() && captured[end] == 'm')
                    apply_sgr(captured.substr(i + 2, end - i - 2), pen);
                // In a sequence cut off at the end this lands past the input, which ends the outer
                // loop.
                i = end + 1;
            } else {
                // Any other escape is dropped together with the one byte after it.
                i = end + 1;
            }
        } else {
            // The limit keeps a character cut off at the end of the capture from reaching past it.
            const std::size_t length = std::min(utf8_length(byte), captured.size() - i);
            if (column < columns) {
                Cell& cell = screen.at(column, row);
                // Copying the pen replaces the whole cell, so the glyph has to be set afterwards.
                cell = pen;
                cell.glyph = std::string(captured.substr(i, length));
            }
            ++column;
            i += length;
        }
    }
    return screen;
}

// Runs argv directly, without a shell, so arguments need no quoting; argv must hold at least the
// program name. Returns standard output only. The status is the raw one from waitpid, to be read
// with WIFEXITED and its kin.
std::string run_program(const std::vector<std::string>& argv, int* status) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        // With /dev/null as standard input, the child can't take input meant for the test's own
        // terminal.
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit leaves out the exit handlers and stdio buffers copied from the parent; 127 is the
        // shell's code for a command that wasn't found.
        _exit(127);
    }
    // While the parent holds this end open, the read loop below would never see end of file.
    close(pipe_fds[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        // Output is drained before waitpid, since a child that fills the pipe blocks until someone
        // reads it.
        const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(pipe_fds[0]);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    if (status != nullptr) *status = wait_status;
    return output;
}

// started_ is set only once the program's pid has appeared; each earlier return leaves it alone.
TmuxPane::TmuxPane(PaneOptions options)
    : socket_(unique_socket_name()),
      state_dir_(make_state_dir()),
      columns_(options.columns),
      rows_(options.rows) {
    if (state_dir_.empty() || options.command.empty()) return;
    // The empty configuration file keeps the user's own tmux settings out of the test.
    std::vector<std::string> argv = {QBD_TMUX_PROGRAM, "-L",          socket_, "-f",
                                     "/dev/null",      "start-server"};
    // A lone ";" separates tmux commands. These run before new-session, so options they set
    // already apply when the pane is created.
    for (const auto& command : options.server_commands) {
        argv.push_back(";");
        argv.insert(argv.end(), command.begin(), command.end());
    }
    // Keeps tmux from taking Escape as a prefix of its own keys.
    for (std::string word : {";", "set", "-g", "escape-time", "0"}) argv.push_back(word);
    for (std::string word : {";", "new-session", "-d", "-s", "e2e", "-x"}) argv.push_back(word);
    argv.push_back(std::to_string(columns_));
    argv.push_back("-y");
    argv.push_back(std::to_string(rows_));
    argv.push_back("--");
    argv.push_back(QBD_PANE_RUNNER);
    argv.push_back(state_dir_);
    // The "-" holds the directory's place, so the runner's arguments keep their positions.
    argv.push_back(options.working_directory.empty() ? "-" : options.working_directory);
    // The colours the tester's own terminal takes are no business of the
    // game under test: a test that wants 24-bit colour says so.
    for (std::string variable : {"COLORTERM=", "QBD_COLOURS="}) argv.push_back(variable);
    for (const std::string& variable : options.environment) argv.push_back(variable);
    argv.push_back("--");
    argv.insert(argv.end(), options.command.begin(), options.command.end());
    // In the same command list, so tmux pipes the pane before it reads a byte of it.
    if (!options.output_log.empty())
        argv.insert(argv.end(),
                    {";", "pipe-pane", "-O", "-t", "e2e", "cat >>'" + options.output_log + "'"});
    // Success here means only that tmux accepted the commands; a detached session says nothing
    // about the program itself, hence the wait for its pid.
    int status = 0;
    run_program(argv, &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
    // The runner writes the program's pid once the program has the terminal.
    const auto deadline = std::chrono::steady_clock::now() + default_timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (program_pid() != 0) {
            started_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Also runs when the constructor gave up early; kill-server's failure is then ignored and an empty
// directory name is skipped.
TmuxPane::~TmuxPane() {
    run_program({QBD_TMUX_PROGRAM, "-L", socket_, "kill-server"});
    remove_state_dir(state_dir_);
}

// Drops the exit status, so a failed command shows up only as missing output.
std::string TmuxPane::tmux(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {QBD_TMUX_PROGRAM, "-L", socket_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_program(argv);
}

// With -l tmux types the text literally: "Enter" arrives as five letters, whereas send_keys would
// press the key. True means tmux took the input, not that the program has read it.
bool TmuxPane::send_text(std::string_view text) {
    int status = 0;
    run_program(
        {QBD_TMUX_PROGRAM, "-L", socket_, "send-keys", "-t", "e2e", "-l", std::string(text)},
        &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TmuxPane::send_keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv = {QBD_TMUX_PROGRAM, "-L", socket_, "send-keys", "-t", "e2e"};
    argv.insert(argv.end(), names.begin(), names.end());
    int status = 0;
    run_program(argv, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each byte goes as two hex digits: ESC [A is sent as 1b 5b 41.
bool TmuxPane::send_bytes(std::string_view bytes) {
    std::vector<std::string> argv = {
        QBD_TMUX_PROGRAM, "-L", socket_, "send-keys", "-t", "e2e", "-H"};
    for (const char c : bytes) {
        char hex[3];
        // Without the cast, a negative char would be sign-extended and 0xE9 would come out as
        // "ff".
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        argv.push_back(hex);
    }
    int status = 0;
    run_program(argv, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Screen TmuxPane::capture() const {
    const std::string size =
        tmux({"display-message", "-p", "-t", "e2e", "#{pane_width} #{pane_height}"});
    // The last known size stands in if tmux gives no numbers to scan.
    int columns = columns_;
    int rows = rows_;
    std::sscanf(size.c_str(), "%d %d", &columns, &rows);
    // -e keeps the SGR escapes that parse_capture needs, and -N keeps trailing spaces.
    const std::string captured = tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"});
    return parse_capture(captured, columns, rows);
}

// Captures before it looks at the clock, so even a zero timeout tests the screen once. The last
// capture stays in last_screen_, also after a timeout.
bool TmuxPane::wait_until(const std::function<bool(const Screen&)>& ready,
                          std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        last_screen_ = capture();
        if (ready(last_screen_)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxPane::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
    return wait_until([text](const Screen& screen) { return screen.contains(text); }, timeout);
}

bool TmuxPane::cursor_visible() const {
    // Tests whether the output starts with '1', so the trailing newline doesn't matter and empty
    // output counts as hidden.
    return tmux({"display-message", "-p", "-t", "e2e", "#{cursor_flag}"}).rfind('1', 0) == 0;
}

std::string TmuxPane::pane_modes() const {
    std::string modes = tmux({"display-message", "-p", "-t", "e2e",
                              "alternate #{alternate_on}, cursor keys #{keypad_cursor_flag}, "
                              "keypad #{keypad_flag}, cursor #{cursor_flag}, wrap #{wrap_flag}, "
                              "insert #{insert_flag}, origin #{origin_flag}"});
    if (!modes.empty() && modes.back() == '\n') modes.pop_back();
    return modes;
}

std::string TmuxPane::read_state(const char* name) const {
    return slurp(state_dir_ + "/" + name);
}

// Reads "exit 3" as code 3 and "signal 11" as signal 11; anything else, including a missing file,
// means there is no result yet.
std::optional<ExitStatus> TmuxPane::exit_status() const {
    const std::string text = read_state("status");
    ExitStatus status;
    if (std::sscanf(text.c_str(), "exit %d", &status.code) == 1) {
        status.exited = true;
        return status;
    }
    if (std::sscanf(text.c_str(), "signal %d", &status.signal) == 1) {
        status.signalled = true;
        return status;
    }
    return std::nullopt;
}

std::optional<ExitStatus> TmuxPane::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto status = exit_status()) return status;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Gives 0 while the file is missing or empty. Callers must check for that before kill, where pid 0
// means the test's own process group.
pid_t TmuxPane::program_pid() const {
    return static_cast<pid_t>(std::atol(read_state("program.pid").c_str()));
}

bool TmuxPane::signal_program(int signal) {
    const pid_t pid = program_pid();
    return pid > 0 && kill(pid, signal) == 0;
}

bool TmuxPane::signal_job(int signal) {
    const pid_t pid = program_pid();
    // A negative pid addresses the whole process group, so this relies on the program leading a
    // group of its own.
    return pid > 0 && kill(-pid, signal) == 0;
}

bool TmuxPane::wait_until_stopped(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (read_state("stopped") == "stopped\n") return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A missing or empty file counts as "running".
std::string TmuxPane::job_state() const {
    std::string state = read_state("stopped");
    if (!state.empty() && state.back() == '\n') state.pop_back();
    return state.empty() ? "running" : state;
}

int TmuxPane::stops() const {
    return std::atoi(read_state("stops").c_str());
}

// Signals the runner rather than the stopped program; true means only that the signal was sent.
bool TmuxPane::resume() {
    const pid_t runner = static_cast<pid_t>(std::atol(read_state("runner.pid").c_str()));
    return runner > 0 && kill(runner, SIGUSR1) == 0;
}

std::string TmuxPane::stty_before() const {
    return read_state("stty.before");
}
std::string TmuxPane::stty_stopped() const {
    return read_state("stty.stopped");
}
std::string TmuxPane::stty_after() const {
    return read_state("stty.after");
}

bool TmuxPane::resize(int columns, int rows) {
    int status = 0;
    run_program({QBD_TMUX_PROGRAM, "-L", socket_, "resize-window", "-t", "e2e", "-x",
                 std::to_string(columns), "-y", std::to_string(rows)},
                &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // Updated only after tmux has accepted the size, so the fallback in capture stays in step with
    // the window.
    columns_ = columns;
    rows_ = rows;
    return true;
}

// Leaves out speed and window size, so that reports taken at different sizes can be compared.
// "speed 38400 baud; rows 24; columns 80; intr = ^C;" becomes "intr = ^C; ", with each run of
// blanks or newlines turned into one space.
std::string modes_of(const std::string& stty_report) {
    std::string modes;
    std::istringstream in(stty_report);
    std::string item;
    // Items are separated by ';' on the first lines and by blanks after.
    while (in >> item) {
        if (item == "speed" || item == "rows" || item == "columns") {
            in >> item;  // the value (and "baud;" after the speed)
            // "24;" is complete in one word, but "38400" has no semicolon, so "baud;" must be
            // consumed too.
            if (item.find(';') == std::string::npos) in >> item;
            continue;
        }
        modes += item;
        modes += ' ';
    }
    return modes;
}

}  // namespace e2e
