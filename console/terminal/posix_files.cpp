// The file services on Unix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/file_services.h"

extern char** environ;

namespace console {

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

}  // namespace

char native_path_separator() { return '/'; }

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

FileHandle open_file(const char* native_name) {
    int descriptor = -1;
    do {
        descriptor = open(native_name, O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor < 0 ? no_file : descriptor;
}

std::int32_t read_file(FileHandle file, std::span<char> into) {
    ssize_t got = -1;
    do {
        got = read(file, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<std::int32_t>(got);
}

void close_file(FileHandle file) { close(file); }

}  // namespace console
