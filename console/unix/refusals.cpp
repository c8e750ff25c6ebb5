#include "console/unix/refusals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "console/unix/terminal_guard.h"

namespace console::terminal {

namespace {

// Whether the program may open hardly any more files: then that, and not
// the thing that needed them, is why the start failed (setupterm, for one,
// reports a description it could not open as one it does not know). A pipe
// takes two descriptors, a description may take more than one.
bool out_of_descriptors() {
    std::array<int, 3> probes{-1, -1, -1};
    bool exhausted = false;
    for (int& probe : probes) {
        probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            exhausted = errno == EMFILE || errno == ENFILE;
            break;
        }
    }
    for (const int probe : probes)
        if (probe >= 0) close(probe);
    return exhausted;
}

}  // namespace

const char* guard_refusal(std::int32_t guard_status) {
    if (out_of_descriptors()) return "too many open files to watch the terminal";
    return guard_status == guard_no_wake_pipe      ? "cannot open the pipe that wakes its wait"
           : guard_status == guard_no_signal_stack ? "cannot give its crash handler a stack"
                                                   : "cannot watch for signals";
}

const char* terminfo_refusal(TerminfoLoad load) {
    if (load == TerminfoLoad::not_set) return "TERM is not set";
    if (load == TerminfoLoad::hardcopy)
        return "this hardcopy terminal cannot hold a screen; check TERM";
    if (out_of_descriptors()) return "too many open files to read the terminal's description";
    return load == TerminfoLoad::no_database ? "no terminfo database can be found"
                                             : "terminfo does not know this terminal; check TERM";
}

}  // namespace console::terminal
