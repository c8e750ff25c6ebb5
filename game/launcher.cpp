// The installed command: starts the game from any directory, its item file
// override pointing at the installed nki file unless the player set one.
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

namespace {

// The game replaces its item file path by the value of a variable named like
// the file, letters in any case. A shell launcher would not do: dash drops
// such names from the environment it passes on.
constexpr std::string_view override_name = "nki\\classic.nki";

bool override_set() {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (strncasecmp(*entry, override_name.data(), override_name.size()) == 0 &&
            (*entry)[override_name.size()] == '=')
            return true;
    }
    return false;
}

std::string own_directory() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string self(path.data(), static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/'));
}

// Install paths are relative to the prefix unless they were given absolute.
std::string installed(std::string_view path, const std::string& prefix) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return prefix + "/" + std::string(path);
}

}  // namespace

int main(int, char** argv) {
    const std::string directory = own_directory();
    if (directory.empty()) {
        std::fprintf(stderr, "quillbarrowdance: cannot tell where it is installed\n");
        return 1;
    }
    const std::string prefix = directory + "/" + QBD_BIN_TO_PREFIX;
    const std::string game = installed(QBD_GAME_PATH, prefix);
    if (!override_set()) {
        const std::string items = installed(QBD_ITEMS_PATH, prefix);
        setenv(std::string(override_name).c_str(), items.c_str(), 0);
    }
    execv(game.c_str(), argv);
    std::fprintf(stderr, "quillbarrowdance: cannot start %s: %s\n", game.c_str(),
                 std::strerror(errno));
    return 1;
}
