// Where the running program lies: its own file, as the system names it, or
// where it does not, the command found as the shell found it.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__FreeBSD__)
#include <sys/sysctl.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/files/file_services.h"

namespace console {

namespace {

using PosixPath = std::array<char, PATH_MAX>;
PosixPath command{};   // the command as found
PosixPath resolved{};  // the same with links and dots resolved

// into = directory "/" name, NUL-terminated; false when it does not fit.
bool join(std::string_view directory, std::string_view name, std::span<char> into) {
    if (directory.size() + 1 + name.size() >= into.size()) return false;
    std::size_t length = directory.copy(into.data(), directory.size());
    into[length++] = '/';
    length += name.copy(into.data() + length, name.size());
    into[length] = '\0';
    return true;
}

bool is_program(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

// Sets command to the file the shell ran for program: program itself when
// it holds a "/", else the first program of that name along PATH.
bool locate_command(std::string_view program) {
    if (program.find('/') != std::string_view::npos) {
        if (program.size() >= command.size()) return false;
        command[program.copy(command.data(), program.size())] = '\0';
        return true;
    }
    const char* search_path = getenv("PATH");  // case counts here, as in the shell
    if (search_path == nullptr) return false;
    std::string_view rest(search_path);
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view directory = rest.substr(0, colon);
        if (join(directory.empty() ? "." : directory, program, command) &&
            is_program(command.data()))
            return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

// Sets command to the running program's file where the system tells it:
// a link or another program of the same name earlier on PATH then leads
// nowhere else.
bool locate_running_program() {
#if defined(__linux__)
    const ssize_t length = readlink("/proc/self/exe", command.data(), command.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= command.size()) return false;
    command[static_cast<std::size_t>(length)] = '\0';
    return true;
#elif defined(__FreeBSD__)
    const int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
    std::size_t size = command.size();
    return sysctl(name, 4, command.data(), &size, nullptr, 0) == 0 && size > 1;
#elif defined(__APPLE__)
    auto size = static_cast<std::uint32_t>(command.size());
    return _NSGetExecutablePath(command.data(), &size) == 0;
#else
    return false;
#endif
}

// into = the folder of command, links and dots resolved.
bool fill_folder(std::span<char> into) {
    if (realpath(command.data(), resolved.data()) == nullptr) return false;
    const std::string_view own_path(resolved.data());
    const std::string_view folder = own_path.substr(0, own_path.rfind('/'));  // "" for the root
    if (folder.size() >= into.size()) return false;
    into[folder.copy(into.data(), folder.size())] = '\0';
    return true;
}

}  // namespace

// A program whose file has gone since it started ("/proc/self/exe" then
// names no file) is looked up as the shell would.
bool find_command_folder(const char* program, std::span<char> into) {
    if (locate_running_program() && fill_folder(into)) return true;
    return find_named_command_folder(program, into);
}

bool find_named_command_folder(const char* program, std::span<char> into) {
    if (program == nullptr || *program == '\0' || !locate_command(program)) return false;
    return fill_folder(into);
}

}  // namespace console
