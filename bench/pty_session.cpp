/*
 * Runs a program on the slave side of a pseudo-terminal and times what it writes. After start has
 * forked the child, collect and wait_exit pull output through read_some, which counts and
 * timestamps it, feeds screen_ and sends back the replies the screen produces. The stalled path
 * goes another way: stall_output fills the output and wait_reaped keeps it full, and neither
 * reads. The /proc figures must be taken before the child is reaped, while usage_ is filled by the
 * wait4 that reaps it.
 */
#include "bench/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/support/proc_reader.h"

namespace bench {

namespace {

// Writes blanks to the terminal's output until it takes no more, down to the
// last byte: a few bytes may still fit where a block no longer does. The
// bytes it took, or -1 when it cannot be written.
long fill_output(int master) {
    // O_NONBLOCK makes a full terminal answer EAGAIN instead of blocking the benchmark, and
    // O_NOCTTY keeps it from becoming the benchmark's controlling terminal.
    const int slave = open(ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) return -1;
    static const std::string filler(4096, ' ');
    long taken = 0;
    std::size_t block = filler.size();
    while (block > 0) {
        const ssize_t written = write(slave, filler.data(), block);
        if (written > 0) {
            taken += written;
        } else if (written < 0 && errno == EAGAIN) {
            // Halving goes 4096, 2048, down to 1 and then 0, which ends the loop: by then a single
            // byte was refused.
            block /= 2;
        } else if (written == 0 || errno != EINTR) {
            taken = -1;
            break;
        }
    }
    close(slave);
    return taken;
}

}  // namespace

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A reaped pid may already belong to another process, so only an unreaped child is killed. SIGKILL
// cannot be caught, so the blocking wait that follows does not depend on the program's
// cooperation.
PtySession::~PtySession() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool PtySession::start(const SpawnOptions& options) {
    screen_ = VtermScreen(options.columns, options.rows);
    // Everything the child needs is built before the fork: it only execs.
    std::vector<char*> argv;
    // The pointers borrow the strings in options, which stay alive through the call; the child has
    // its own copy of that memory after the fork.
    for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : options.environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);

    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // The child leaves with _exit, so it neither runs the benchmark's exit handlers nor
        // flushes its copied stdio buffers.
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

void PtySession::send(std::string_view bytes) {
    last_sent_ = Clock::now();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

bool PtySession::read_some(int timeout_ms) {
    if (closed_) return false;
    struct pollfd p {
        master_, POLLIN, 0
    };
    const int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
        last_byte_ = Clock::now();
        total_bytes_ += static_cast<std::size_t>(n);
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        const std::string replies = screen_.take_replies();
        // A program that asks the terminal something may wait for the answer before it goes on
        // painting.
        if (!replies.empty()) send(replies);
        return true;
    }
    // Nothing was read, but the terminal is still open, so the caller may try again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    closed_ = true;  // EIO: the slave side is gone
    closed_at_ = Clock::now();
    return false;
}

Update PtySession::collect(const std::function<bool(const VtermScreen&)>& ready,
                           std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    Update update;
    const std::size_t bytes_before = total_bytes_;
    const Clock::time_point deadline = Clock::now() + timeout;
    const Clock::time_point no_byte{};
    // The epoch value marks that no byte has come in this call; latency_ms then stays 0.
    last_byte_ = no_byte;
    while (!ready(screen_)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || closed_) break;
        read_some(static_cast<int>(left.count()));
    }
    update.ready = ready(screen_);
    if (update.ready) {
        // Each read starts the quiet wait afresh: with quiet at 30 ms, bytes at 0, 20 and 45 ms
        // are all taken in, and the loop ends at about 75 ms.
        while (read_some(static_cast<int>(quiet.count()))) {
        }
    }
    update.bytes = total_bytes_ - bytes_before;
    update.last_byte = last_byte_;
    if (last_byte_ != no_byte) update.latency_ms = ms_between(last_sent_, last_byte_);
    return update;
}

bool PtySession::wait_exit(std::chrono::milliseconds timeout) {
    // One deadline covers both loops. Output is read first, because a program blocked on a full
    // terminal could not reach its exit.
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!closed_ && Clock::now() < deadline) read_some(10);
    while (!reaped_ && Clock::now() < deadline) {
        // Closing the terminal can come before the exit itself, so the child is polled for; wait4
        // also delivers its resource usage.
        const pid_t got = wait4(pid_, &wait_status_, WNOHANG, &usage_);
        if (got == pid_) {
            reaped_ = true;
            break;
        }
        usleep(1000);
    }
    return reaped_;
}

void PtySession::resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The kernel sends SIGWINCH only when the size really changes, so a caller wanting repeated
    // repaints must alternate sizes. screen_ keeps its old size.
    ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::output_stuck() const {
    const int slave = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) return false;
    struct pollfd p {
        slave, POLLOUT, 0
    };
    // With a zero timeout poll returns 0 only when there is no room now; an error gives -1 and
    // does not count as stuck.
    const bool stuck = poll(&p, 1, 0) == 0;
    close(slave);
    return stuck;
}

bool PtySession::stall_output() {
    // The kernel moves what it holds on towards the reader a little later,
    // which makes room again: full is when a whole round takes nothing.
    for (int round = 0; round < 200 && !stalled_; ++round) {
        const long taken = fill_output(master_);
        if (taken < 0) return false;
        stalled_ = taken == 0;
        // The pause gives the kernel time to move data on before the next round; 200 rounds of 10
        // ms bound the pauses to 2 s.
        usleep(10000);
    }
    return stalled_;
}

bool PtySession::wait_reaped(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!reaped_ && Clock::now() < deadline) {
        if (stalled_) fill_output(master_);  // the room the kernel makes is taken at once
        if (wait4(pid_, &wait_status_, WNOHANG, &usage_) == pid_)
            reaped_ = true;
        else
            usleep(1000);
    }
    return reaped_;
}

double PtySession::cpu_ms() const {
    // Nanoseconds to milliseconds: 2500000 becomes 2.5.
    if (const auto ns = proc::scheduled_ns(pid_)) return *ns / 1e6;
    // Fall back on the coarser tick counts of stat.
    const auto stat = proc::read_stat(pid_);
    if (!stat) return -1;
    return proc::ticks_to_ms(stat->utime + stat->stime);
}

long PtySession::peak_rss_kib() const {
    const auto peak = proc::status_field(pid_, "VmHWM");  // "1234 kB"
    // atol stops at the blank before the unit, so the text "1234 kB" gives 1234.
    return peak ? std::atol(peak->c_str()) : 0;
}

long PtySession::wakeups() const {
    // This counter runs from the program's start, so the wake-ups of one stretch are the
    // difference of two readings.
    const auto switches = proc::status_field(pid_, "voluntary_ctxt_switches");
    return switches ? std::atol(switches->c_str()) : -1;
}

std::vector<std::string> terminal_environment() {
    std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                 "PATH=/usr/bin:/bin"};
    if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
    return env;
}

double time_to_exit(const SpawnOptions& options) {
    PtySession session;
    // On a timeout the destructor kills and reaps the program. When wait_exit succeeds the
    // terminal has been seen to close, so closed_at is set.
    if (!session.start(options) || !session.wait_exit(std::chrono::milliseconds(5000))) return -1;
    return ms_between(session.started(), session.closed_at());
}

bool open_pty(int columns, int rows, int& master, int& slave) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // On success both descriptors belong to the caller, which has to close them.
    return openpty(&master, &slave, nullptr, nullptr, &size) == 0;
}

}  // namespace bench
