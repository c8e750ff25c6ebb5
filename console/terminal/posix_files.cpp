// The file services on Unix, and the break wake their waits watch.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/file_services.h"
#include "console/pc_services.h"
#include "console/terminal/break_wake.h"

extern char** environ;

namespace console {

namespace {

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

int break_pipe[2] = {-1, -1};

}  // namespace

namespace terminal {

// Without the pipe a break still counts; only a wait for a file cannot see it.
void open_break_wake() {
    if (break_pipe[0] >= 0) return;
    if (pipe2(break_pipe, O_CLOEXEC | O_NONBLOCK) != 0) break_pipe[0] = break_pipe[1] = -1;
}

void close_break_wake() {
    for (int& end : break_pipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

void wake_for_break() {
    const int saved_errno = errno;
    if (break_pipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(break_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

int break_wake_descriptor() {
    return break_pipe[0];
}

void drain_break_wake() {
    std::array<char, 64> drained{};
    while (break_pipe[0] >= 0 && read(break_pipe[0], drained.data(), drained.size()) > 0) {
    }
}

}  // namespace terminal

char native_path_separator() {
    return '/';
}

const char* find_environment_variable(std::string_view name) {
    if (environ == nullptr) return nullptr;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::size_t equals = variable.find('=');
        if (equals == std::string_view::npos) continue;
        if (same_name(variable.substr(0, equals), name)) return *entry + equals + 1;
    }
    return nullptr;
}

// Linux opens a directory for reading; the PC refuses it, and so do we.
std::int32_t test_file(const char* native_name) {
    struct stat info {};
    if (stat(native_name, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? file_missing : file_refused;
    return S_ISDIR(info.st_mode) ? file_refused : file_found;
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
    return descriptor < 0 ? no_file : descriptor;
}

// A FIFO opened without a writer reads as ended until one comes, so the
// read waits for the poll to see data or a writer that has gone.
std::int32_t read_file(FileHandle file, std::span<char> into) {
    for (;;) {
        if (break_struck()) return -1;
        std::array<pollfd, 2> watched{
            {{file, POLLIN, 0}, {terminal::break_wake_descriptor(), POLLIN, 0}}};
        const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
        if (poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // A break from before the watch began wakes the poll too: drained,
        // and the flag decides.
        if ((watched[1].revents & POLLIN) != 0) terminal::drain_break_wake();
        if (watched[0].revents == 0) continue;
        const ssize_t got = read(file, into.data(), into.size());
        if (got >= 0) return static_cast<std::int32_t>(got);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
}

void close_file(FileHandle file) {
    close(file);
}

}  // namespace console
