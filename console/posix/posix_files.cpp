// The file services over a POSIX C library, the terminal's.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/files/environment.h"
#include "console/files/file_services.h"
#include "console/posix/break_wake.h"

extern char** environ;

namespace console {

namespace {

int failure_number = 0;  // errno of the last failure, 0 before any

// Notes errno, and gives the failure's result back.
template <typename Result>
Result failed(Result result, int number = errno) {
    failure_number = number;
    return result;
}

}  // namespace

char native_path_separator() {
    return '/';
}

const char* find_environment_variable(std::string_view name) {
    return find_in_environment(environ, name);
}

// Linux opens a directory for reading; the PC refuses it, and so do we.
std::int32_t test_file(const char* native_name) {
    struct stat info {};
    if (stat(native_name, &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return failed(file_missing);
        // stat needs search rights only
        return failed(errno == EACCES ? file_hidden : file_refused);
    }
    return S_ISDIR(info.st_mode) ? failed(file_refused, EISDIR) : file_found;
}

/*
 * The descriptor never blocks: a FIFO without a writer opens at once, and
 * every wait for the file is a poll that also watches the break keys. A
 * blocking open or read would sit in the kernel until the file moved,
 * whatever the player pressed.
 */
FileHandle open_file(const char* native_name) {
    int descriptor = -1;
    do {
        descriptor = open(native_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR && !break_struck());
    return descriptor < 0 ? failed(no_file) : descriptor;
}

// A FIFO opened without a writer reads as ended until one comes, so the
// read waits for the poll to see data or a writer that has gone.
std::int32_t read_file(FileHandle file, std::span<char> into) {
    for (;;) {
        if (break_struck()) return failed(-1, EINTR);
        std::array<pollfd, 2> watched{
            {{file, POLLIN, 0}, {posix::break_wake_descriptor(), POLLIN, 0}}};
        const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
        if (poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR) continue;
            return failed(-1);
        }
        // A break from before the watch began wakes the poll too: drained,
        // and the flag decides.
        if ((watched[1].revents & POLLIN) != 0) posix::drain_break_wake();
        if (watched[0].revents == 0) continue;
        const ssize_t got = read(file, into.data(), into.size());
        if (got >= 0) return static_cast<std::int32_t>(got);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return failed(-1);
    }
}

void close_file(FileHandle file) {
    close(file);
}

const char* file_failure_text() {
    return failure_number == 0 ? "" : std::strerror(failure_number);
}

}  // namespace console
