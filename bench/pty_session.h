// One program in a pseudo-terminal, for the benchmarks: keys written in, the
// output timed to the byte and followed on a VtermScreen.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/vterm_screen.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to);

struct Update {
    bool ready = false;     // the screen came to the awaited state
    std::size_t bytes = 0;  // written by the program from the key to the quiet
    Clock::time_point last_byte{};
    double latency_ms = 0;  // from the last key sent to the last byte
};

struct SpawnOptions {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // the whole environment of the program
    std::string working_directory;
    int columns = 80;
    int rows = 25;
};

class PtySession {
  public:
    PtySession() = default;
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // forkpty and exec; started() is the moment just before the fork.
    bool start(const SpawnOptions& options);
    Clock::time_point started() const { return started_; }
    pid_t pid() const { return pid_; }

    void send(std::string_view bytes);
    Clock::time_point last_sent() const { return last_sent_; }

    // Reads the program's output until ready(screen) holds, then on until
    // nothing came for quiet; gives up after timeout.
    Update collect(const std::function<bool(const VtermScreen&)>& ready,
                   std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

    // Reads whatever comes until the program closes the terminal, then reaps
    // it. True when it ended within timeout.
    bool wait_exit(std::chrono::milliseconds timeout);
    int wait_status() const { return wait_status_; }
    // Sets the terminal's size, as a window resized does.
    void resize(int columns, int rows);
    // Whether the terminal says it has no room for the program's output.
    bool output_stuck() const;
    // Fills the terminal's output until it takes not one byte more, as a
    // reader that stopped long ago leaves it; nothing is read from then on.
    bool stall_output();
    // Reaps the program without reading its output, which stays full once
    // stalled. True when it ended within timeout.
    bool wait_reaped(std::chrono::milliseconds timeout);
    // When the program closed the terminal (its end, for most programs).
    Clock::time_point closed_at() const { return closed_at_; }
    const struct rusage& usage() const { return usage_; }

    // CPU time the program has used so far, in ms (user + system).
    double cpu_ms() const;
    // Peak resident memory so far (VmHWM), in KiB; 0 when unknown.
    long peak_rss_kib() const;
    // How often the program has gone to sleep and been woken so far (its
    // voluntary context switches); -1 when unknown.
    long wakeups() const;

    const VtermScreen& screen() const { return screen_; }
    std::size_t total_bytes() const { return total_bytes_; }

  private:
    // One poll and read; false on timeout or when the terminal closed.
    bool read_some(int timeout_ms);

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;
    bool reaped_ = false;
    bool stalled_ = false;
    int wait_status_ = 0;
    struct rusage usage_ {};
    Clock::time_point started_{};
    Clock::time_point last_sent_{};
    Clock::time_point last_byte_{};
    Clock::time_point closed_at_{};
    std::size_t total_bytes_ = 0;
    VtermScreen screen_{80, 25};
};

// The environment the benchmarks give a program: an xterm with 256 colours
// in a UTF-8 locale, a plain PATH and the caller's HOME.
std::vector<std::string> terminal_environment();

// Starts the program and returns the ms from just before the fork until it
// closed the terminal (for most programs, its end); -1 when that took over 5 s.
double time_to_exit(const SpawnOptions& options);

// A pseudo-terminal of columns x rows for this process itself: the master
// reads what is written to the slave. False when none could be opened.
bool open_pty(int columns, int rows, int& master, int& slave);

}  // namespace bench
