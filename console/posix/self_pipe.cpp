#include "console/posix/self_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace console::posix {

bool open_self_pipe(SelfPipe& ends) {
    if (ends.read_end >= 0) return true;
    std::array<int, 2> opened{-1, -1};
    if (pipe2(opened.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
    ends.read_end = opened[0];
    ends.write_end = opened[1];
    return true;
}

// The write end goes first and is forgotten before it closes, so that a
// handler still running never writes to a descriptor reused meanwhile.
void close_self_pipe(SelfPipe& ends) {
    const int write_end = ends.write_end;
    const int read_end = ends.read_end;
    ends.write_end = -1;
    ends.read_end = -1;
    if (write_end >= 0) close(write_end);
    if (read_end >= 0) close(read_end);
}

// A full pipe refuses the byte (EAGAIN), which is fine: a wake is pending.
void wake_self_pipe(const SelfPipe& ends) {
    const int saved_errno = errno;
    if (ends.write_end >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(ends.write_end, &byte, 1);
    }
    errno = saved_errno;
}

void drain_self_pipe(const SelfPipe& ends) {
    std::array<char, 64> drained{};
    while (ends.read_end >= 0 && read(ends.read_end, drained.data(), drained.size()) > 0) {
    }
}

int self_pipe_descriptor(const SelfPipe& ends) {
    return ends.read_end;
}

}  // namespace console::posix
