// What Linux tells of a process under /proc, for the tests and benchmarks
// that watch the game from outside: its state, CPU time, start and memory.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace proc {

// The fields of /proc/<pid>/stat the callers use.
struct Stat {
    std::string name;                // the command's name, as in (name)
    char state = '?';                // R, S, D, Z, ...
    unsigned long long utime = 0;    // in clock ticks
    unsigned long long stime = 0;    // in clock ticks
    unsigned long long started = 0;  // clock ticks after boot
};

inline std::string folder(pid_t pid) {
    return "/proc/" + std::to_string(pid);
}

// One line of /proc/<pid>/stat. The name may hold blanks and parentheses of
// its own, so the fields are counted from the last ')'.
inline std::optional<Stat> parse_stat(std::string_view line) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    Stat stat;
    stat.name = std::string(line.substr(open + 1, close - open - 1));
    std::istringstream fields{std::string(line.substr(close + 1))};
    std::string field;
    int number = 3;
    for (; number <= 22 && fields >> field; ++number) {
        if (number == 3) stat.state = field[0];
        if (number == 14) stat.utime = std::stoull(field);
        if (number == 15) stat.stime = std::stoull(field);
        if (number == 22) stat.started = std::stoull(field);
    }
    if (number <= 22) return std::nullopt;
    return stat;
}

// Nothing when the process is gone (a zombie still has its stat).
inline std::optional<Stat> read_stat(pid_t pid) {
    std::ifstream file(folder(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    return parse_stat(line);
}

inline double ticks_to_ms(unsigned long long ticks) {
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The value of one "Name:" line of /proc/<pid>/status, blanks before it
// dropped ("SigCgt", "State", "VmHWM", ...).
inline std::optional<std::string> status_field(pid_t pid, std::string_view name) {
    std::ifstream file(folder(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 ||
            line[name.size()] != ':')
            continue;
        const std::size_t value = line.find_first_not_of(" \t", name.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return std::nullopt;
}

// The time the process has run on a CPU, in ns, from the scheduler's own
// count (finer than the ticks of stat); nothing without schedstats.
inline std::optional<double> scheduled_ns(pid_t pid) {
    std::ifstream file(folder(pid) + "/schedstat");
    double ns = -1;
    if (file >> ns && ns > 0) return ns;
    return std::nullopt;
}

// Every process the system shows.
inline std::vector<pid_t> processes() {
    std::vector<pid_t> found;
    DIR* all = opendir("/proc");
    if (all == nullptr) return found;
    while (const dirent* entry = readdir(all)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0) found.push_back(pid);
    }
    closedir(all);
    return found;
}

}  // namespace proc
