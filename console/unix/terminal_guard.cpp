#include "console/unix/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <span>

#include "console/posix/self_pipe.h"

namespace console::terminal {

namespace {

// What the guard does when a signal comes.
enum class Reaction : std::uint8_t {
    none,    // not ours
    end,     // noted: the wait restores the terminal, then ends by the signal
    stop,    // noted: the wait gives the terminal back and stops
    resume,  // noted: the wait takes the terminal again
    resize,  // noted: the wait asks the size again
    crash,   // restore at once from the prepared bytes, then end by the signal
};

struct GuardedSignal {
    int number;
    Reaction reaction;
};

// Every signal whose default action ends the program, and the few the game
// lives with. The real-time signals, whose numbers are known only at run
// time, end the program too (see install_terminal_guard).
constexpr auto guarded_signals = std::to_array<GuardedSignal>({
    {SIGTERM, Reaction::end},    // asked to end
    {SIGHUP, Reaction::end},     // the terminal hung up
    {SIGQUIT, Reaction::end},    // kill -QUIT; Ctrl-\ is a key in raw mode
    {SIGPIPE, Reaction::end},    // from outside: the terminal is no pipe
    {SIGUSR1, Reaction::end},    // meaningless to the game
    {SIGUSR2, Reaction::end},    //
    {SIGALRM, Reaction::end},    // the game sets no timers
    {SIGVTALRM, Reaction::end},  //
    {SIGPROF, Reaction::end},    //
    {SIGXCPU, Reaction::end},    // past the soft CPU limit
    {SIGXFSZ, Reaction::end},    // past the file size limit
#ifdef SIGPOLL
    {SIGPOLL, Reaction::end},  // SIGIO on Linux, where its default ends the program
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Reaction::end},
#endif
#ifdef SIGPWR
    {SIGPWR, Reaction::end},  // the power is failing
#endif
#ifdef SIGEMT
    {SIGEMT, Reaction::crash},
#endif
    {SIGTSTP, Reaction::stop},    {SIGCONT, Reaction::resume},
    {SIGWINCH, Reaction::resize}, {SIGSEGV, Reaction::crash},
    {SIGBUS, Reaction::crash},    {SIGFPE, Reaction::crash},
    {SIGILL, Reaction::crash},    {SIGABRT, Reaction::crash},
    {SIGTRAP, Reaction::crash},  // a breakpoint: returning would run on into it
    {SIGSYS, Reaction::crash},   // a refused system call
});

constexpr bool all_different(std::span<const GuardedSignal> signals) {
    for (std::size_t i = 0; i < signals.size(); ++i)
        for (std::size_t j = i + 1; j < signals.size(); ++j)
            if (signals[i].number == signals[j].number) return false;
    return true;
}
static_assert(all_different(guarded_signals), "one reaction per signal");
static_assert(std::all_of(guarded_signals.begin(), guarded_signals.end(),
                          [](const GuardedSignal& s) { return s.number > 0 && s.number < NSIG; }));

// Indexed by signal number, set before the handler is.
std::array<Reaction, NSIG> reaction_of{};
std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> installed{};
stack_t previous_stack{};

volatile sig_atomic_t armed = 0;
std::array<char, restore_capacity> restore_bytes{};
std::size_t restore_length = 0;
termios saved_modes{};
posix::SelfPipe wake_pipe{};

// A descriptor of the terminal of our own, non-blocking, so that waiting for
// room never changes the flags the shell shares with us. Where the terminal
// has no name to open it by, standard output serves, and a write to a
// stalled terminal may then block in the kernel until its reader returns.
int output = STDOUT_FILENO;
bool output_blocks = true;

volatile sig_atomic_t noted_ending = 0;
volatile sig_atomic_t crashing = 0;
volatile sig_atomic_t stop_asked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t missed_wake = 0;

// Long enough for a terminal that is merely slow, short enough that an
// ending signal takes effect well within a second while nothing is read.
constexpr std::int64_t ending_write_ms = 200;

void note_signal(int signal_number) {
    if (signal_number <= 0 || signal_number >= NSIG) return;
    switch (reaction_of[static_cast<std::size_t>(signal_number)]) {
        case Reaction::end:
            if (noted_ending == 0) noted_ending = signal_number;
            break;
        case Reaction::stop:
            stop_asked = 1;
            break;
        case Reaction::resume:
            continued = 1;
            break;
        case Reaction::resize:
            resized = 1;
            break;
        case Reaction::none:
        case Reaction::crash:
            break;
    }
    wake_terminal_wait();
}

void on_crash(int signal_number) {
    crashing = 1;
    if (armed != 0) restore_terminal();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);  // delivered as the handler returns: the usual end
}

// The crash handler runs on a stack of its own, so a stack overflow is
// restored too.
alignas(16) std::array<char, 65536> crash_stack{};

bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

bool bounded() {
    return noted_ending != 0 || crashing != 0;
}

/*
 * The end has one deadline, however many writes it takes: the frame being
 * sent, the restore, a crash on the way. Set by whichever comes first, the
 * main flow or the crash handler, hence the atomic.
 */
std::atomic<std::int64_t> ending_deadline{-1};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "touched by a signal handler");

std::int64_t deadline_of_ending() {
    std::int64_t unset = -1;
    ending_deadline.compare_exchange_strong(unset, monotonic_ms() + ending_write_ms);
    return ending_deadline.load();
}

void note_hang_up() {
    if (noted_ending == 0) noted_ending = SIGHUP;
    missed_wake = 1;
}

/*
 * Sleeps until the terminal takes output again. Unbounded (deadline < 0) it
 * also wakes for a signal, so that an ending signal is not kept waiting for
 * the reader; bounded it gives up at the deadline. Returns false when the
 * attempt is over.
 */
bool await_room(std::int64_t deadline) {
    const int wake = posix::self_pipe_descriptor(wake_pipe);
    std::array<pollfd, 2> watched{{{output, POLLOUT, 0}, {wake, POLLIN, 0}}};
    const bool watch_wake = deadline < 0 && wake >= 0;
    int timeout = -1;
    if (deadline >= 0) {
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) return false;
        timeout = static_cast<int>(left);
    }
    const int ready = poll(watched.data(), watch_wake ? 2 : 1, timeout);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return false;
    if (watch_wake && (watched[1].revents & POLLIN) != 0) {
        drain_wake();
        missed_wake = 1;
    }
    return true;
}

void open_output() {
    output = STDOUT_FILENO;
    output_blocks = true;
    std::array<char, 256> name{};
    if (ttyname_r(STDOUT_FILENO, name.data(), name.size()) != 0) return;
    const int opened = open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) return;
    struct stat ours {};
    struct stat theirs {};
    if (fstat(opened, &ours) != 0 || fstat(STDOUT_FILENO, &theirs) != 0 ||
        ours.st_rdev != theirs.st_rdev) {
        close(opened);
        return;
    }
    output = opened;
    output_blocks = false;
}

[[nodiscard]] bool install_handler(int signal_number, Reaction reaction) {
    const auto at = static_cast<std::size_t>(signal_number);
    if (sigaction(signal_number, nullptr, &previous_actions[at]) != 0) return false;
    // An ending or a stop the user asked to ignore (nohup, a background job,
    // trap '' TSTP) stays ignored, so a typed suspend key then does nothing;
    // a fault ends the program whatever its handler.
    const bool keeps_ignore = reaction == Reaction::end || reaction == Reaction::stop;
    if (keeps_ignore && previous_actions[at].sa_handler == SIG_IGN) return true;
    reaction_of[at] = reaction;
    struct sigaction action {};
    action.sa_handler = reaction == Reaction::crash ? on_crash : note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = reaction == Reaction::crash ? SA_ONSTACK : SA_RESTART;
    if (sigaction(signal_number, &action, nullptr) != 0) return false;
    installed[at] = true;
    return true;
}

void remove_handlers() {
    for (std::size_t number = 1; number < installed.size(); ++number) {
        if (installed[number])
            sigaction(static_cast<int>(number), &previous_actions[number], nullptr);
        installed[number] = false;
        reaction_of[number] = Reaction::none;
    }
}

[[nodiscard]] bool install_handlers() {
    for (const GuardedSignal& guarded : guarded_signals)
        if (!install_handler(guarded.number, guarded.reaction)) return false;
    for (int number = SIGRTMIN; number <= SIGRTMAX && number < NSIG; ++number)
        if (!install_handler(number, Reaction::end)) return false;
    return true;
}

}  // namespace

void write_to_terminal(const char* bytes, std::size_t length) {
    std::int64_t deadline = -1;
    while (length > 0) {
        if (deadline < 0 && bounded()) deadline = deadline_of_ending();
        // Standard output may block in write: look for room first, at least
        // when the wait must be bounded.
        if (deadline >= 0 && output_blocks && !await_room(deadline)) return;
        const ssize_t written = write(output, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) {
            note_hang_up();  // the terminal is gone: end as a hang-up does
            return;
        }
        if (!await_room(deadline)) return;
    }
}

std::int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

std::int32_t install_terminal_guard() {
    if (!posix::open_self_pipe(wake_pipe)) return guard_no_wake_pipe;
    noted_ending = 0;
    crashing = 0;
    stop_asked = 0;
    continued = 0;
    resized = 0;
    missed_wake = 0;
    ending_deadline = -1;
    stack_t stack{};
    stack.ss_sp = crash_stack.data();
    stack.ss_size = crash_stack.size();
    if (sigaltstack(&stack, &previous_stack) != 0) {
        posix::close_self_pipe(wake_pipe);
        return guard_no_signal_stack;
    }
    if (!install_handlers()) {
        remove_handlers();
        sigaltstack(&previous_stack, nullptr);
        posix::close_self_pipe(wake_pipe);
        return guard_no_handler;
    }
    open_output();
    return guard_installed;
}

void remove_terminal_guard() {
    remove_handlers();
    sigaltstack(&previous_stack, nullptr);
    posix::close_self_pipe(wake_pipe);
    if (output != STDOUT_FILENO) close(output);
    output = STDOUT_FILENO;
    output_blocks = true;
}

bool set_terminal_restore(std::span<const char> bytes, const termios& modes) {
    if (bytes.size() > restore_bytes.size()) return false;
    restore_length = bytes.size();
    std::copy(bytes.begin(), bytes.end(), restore_bytes.begin());
    saved_modes = modes;
    return true;
}

void arm_terminal_restore() {
    armed = 1;
}

void restore_terminal() {
    armed = 0;
    // The shell that took the terminal back has put its own modes back too.
    if (terminal_in_background()) return;
    // Should the terminal be taken from us meanwhile, the restore goes ahead
    // rather than stopping the program at its end.
    sigset_t tty_output{};
    sigset_t previous{};
    sigemptyset(&tty_output);
    sigaddset(&tty_output, SIGTTOU);
    sigprocmask(SIG_BLOCK, &tty_output, &previous);
    write_to_terminal(restore_bytes.data(), restore_length);
    // Waiting for the output to drain could last for ever on a stalled line.
    tcsetattr(STDIN_FILENO, bounded() ? TCSANOW : TCSADRAIN, &saved_modes);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool terminal_in_background() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

int ending_signal() {
    return noted_ending;
}

bool take_stop() {
    return take(stop_asked);
}
bool take_continue() {
    return take(continued);
}
bool take_resize() {
    return take(resized);
}

int wake_descriptor() {
    return posix::self_pipe_descriptor(wake_pipe);
}

void drain_wake() {
    posix::drain_self_pipe(wake_pipe);
}

bool take_missed_wake() {
    return take(missed_wake);
}

void wake_terminal_wait() {
    posix::wake_self_pipe(wake_pipe);
}

}  // namespace console::terminal
