// The file services on Windows.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "console/environment.h"
#include "console/file_services.h"

namespace console {

char native_path_separator() {
    return '\\';
}

// Windows keeps variable names without regard to case already; the C
// library's copy of the environment is searched the same way.
const char* find_environment_variable(std::string_view name) {
    return find_in_environment(_environ, name);
}

std::int32_t test_file(const char* native_name) {
    const DWORD attributes = GetFileAttributesA(native_name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? file_missing
                                                                              : file_refused;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? file_refused : file_found;
}

// Binary mode: the reader sees every CR, LF and Ctrl-Z as the file holds it.
FileHandle open_file(const char* native_name) {
    const int descriptor = _open(native_name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    return descriptor < 0 ? no_file : descriptor;
}

std::int32_t read_file(FileHandle file, std::span<char> into) {
    const unsigned int size =
        into.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<unsigned int>(into.size());
    return _read(file, into.data(), size);
}

void close_file(FileHandle file) {
    _close(file);
}

}  // namespace console
