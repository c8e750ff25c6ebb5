// The browser starts no command: the page keeps its item file where it runs,
// and has no folder to look up.
#include <span>

#include "console/files/file_services.h"

namespace console {

bool find_command_folder(const char*, std::span<char>) {
    return false;
}

bool find_named_command_folder(const char*, std::span<char>) {
    return false;
}

}  // namespace console
