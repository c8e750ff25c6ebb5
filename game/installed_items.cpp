// The installed game: its item file lies at a fixed place relative to the
// command, QBD_ITEMS_FROM_COMMAND, so the tree may be installed under any
// prefix, unpacked anywhere, or moved.
#include "game/installed_items.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace game {

namespace {

constexpr std::string_view items_from_command = QBD_ITEMS_FROM_COMMAND;
static_assert(!items_from_command.empty() && items_from_command.front() != '/',
              "relative to the command's folder");

using NativePath = std::array<char, PATH_MAX>;
NativePath command{};   // the command as found
NativePath resolved{};  // the same with links and dots resolved
NativePath item_path{};

// into = directory "/" name, NUL-terminated; false when it does not fit.
bool join(std::string_view directory, std::string_view name, NativePath& into) {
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
// it holds a "/", else the first program of that name along PATH, where an
// empty entry means the current directory.
bool locate_command(std::string_view program) {
    if (program.find('/') != std::string_view::npos) {
        if (program.size() >= command.size()) return false;
        command[program.copy(command.data(), program.size())] = '\0';
        return true;
    }
    const char* search_path = std::getenv("PATH");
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

}  // namespace

const char* find_installed_item_file(const char* program) {
    if (program == nullptr || *program == '\0' || !locate_command(program)) return nullptr;
    if (realpath(command.data(), resolved.data()) == nullptr) return nullptr;
    const std::string_view own_path(resolved.data());
    const std::string_view folder = own_path.substr(0, own_path.rfind('/'));  // "" for the root
    return join(folder, items_from_command, item_path) ? item_path.data() : nullptr;
}

}  // namespace game
