// The file services on Windows.
#include <stdlib.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/files/environment.h"
#include "console/files/file_services.h"
#include "console/windows/break_event.h"

namespace console {

namespace {

// The last failure, as GetLastError gave it; a folder, a device and a pipe
// are no error there.
constexpr DWORD failure_is_folder = 0xFFFFFFFF;
constexpr DWORD failure_is_no_disk_file = 0xFFFFFFFE;
DWORD failure_code = ERROR_SUCCESS;

template <typename Result>
Result failed(Result result, DWORD code = GetLastError()) {
    failure_code = code;
    return result;
}

}  // namespace

char native_path_separator() {
    return '\\';
}

// Windows keeps variable names without regard to case already; the C
// library's copy of the environment is searched the same way.
const char* find_environment_variable(std::string_view name) {
    return find_in_environment(_environ, name);
}

/*
 * A program here is started from its .exe, not found along a PATH: its
 * folder is the real .exe's, whatever program says, and whatever link
 * (winget's Links folder makes one) it was started through. The file
 * services take paths in the ANSI code page, which the manifest makes UTF-8
 * where Windows lets it (10 version 1903 and later); where a folder's name
 * is outside an older code page, it is tried by its short name.
 */
namespace {

std::array<wchar_t, native_path_capacity> module_path{};

// The folder of the wide path into into, in the ANSI code page; false when
// it does not fit or a character has no spelling there.
bool ansi_folder_of(const wchar_t* path, std::span<char> into) {
    const std::wstring_view whole(path);
    const std::size_t end = whole.rfind(L'\\');
    if (end == std::wstring_view::npos) return false;
    if (end == 0) {
        into[0] = '\0';
        return true;
    }
    // UTF-8 spells every character, and takes no substitutes to watch for.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL lossy = FALSE;
    const int written = WideCharToMultiByte(
        CP_ACP, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, path, static_cast<int>(end),
        into.data(), static_cast<int>(into.size() - 1), nullptr, utf8 ? nullptr : &lossy);
    if (written <= 0 || lossy != FALSE) return false;
    into[static_cast<std::size_t>(written)] = '\0';
    return true;
}

// Turns module_path into the path of the file it names, links followed, as
// Windows names it: "\\?\C:\..." without its "\\?\", "\\?\UNC\server\..."
// as "\\server\...". False, module_path then unspecified, when it cannot.
bool follow_links(DWORD size) {
    const HANDLE file =
        CreateFileW(module_path.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD length = GetFinalPathNameByHandleW(file, module_path.data(), size,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= size) return false;
    const std::wstring_view path(module_path.data(), length);
    std::size_t drop = 0;
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        drop = 6;
        module_path[drop] = L'\\';  // the C of UNC, made the first "\" of "\\server"
    } else if (path.starts_with(L"\\\\?\\")) {
        drop = 4;
    }
    std::wmemmove(module_path.data(), module_path.data() + drop, length - drop + 1);
    return true;
}

}  // namespace

bool find_command_folder(const char*, std::span<char> into) {
    if (into.size() < 2) return false;
    const DWORD size = static_cast<DWORD>(module_path.size());
    const auto module_file = [&] {
        const DWORD length = GetModuleFileNameW(nullptr, module_path.data(), size);
        return length != 0 && length < size;  // none, or cut short
    };
    if (!module_file()) return false;
    if (!follow_links(size) && !module_file()) return false;
    if (ansi_folder_of(module_path.data(), into)) return true;
    const DWORD short_length = GetShortPathNameW(module_path.data(), module_path.data(), size);
    return short_length != 0 && short_length < size && ansi_folder_of(module_path.data(), into);
}

/*
 * A device (CON, COM1, NUL) or a pipe has attributes as a file has; only its
 * type tells, and reading one would wait for a line, a modem or a writer
 * that may never come. A name Windows takes for a device ("CON", "nul.nki",
 * "C:\games\COM1") it completes to "\\.\NAME", whether or not the device
 * will open (CON does not without a console): it is refused by that name,
 * as is "\\.\CON" itself.
 * Anything else is opened as the reader opens it, which waits for nothing,
 * and closed before any read. One that will not open is left to open_file
 * to report.
 */
namespace {

// "\\.\pipe\name" and "\\.\C:\file" have a folder, and go on to the test of
// their type.
bool names_a_device(const char* native_name) {
    std::array<char, 16> full{};
    const DWORD length =
        GetFullPathNameA(native_name, static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A longer path is no device's (the size it needs is returned instead).
    if (length == 0 || length >= full.size()) return false;
    const std::string_view path(full.data(), length);
    return path.starts_with("\\\\.\\") && path.find('\\', 4) == std::string_view::npos;
}

bool is_disk_file(const char* native_name) {
    const HANDLE handle =
        CreateFileA(native_name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return true;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_DISK;
}

}  // namespace

std::int32_t test_file(const char* native_name) {
    if (names_a_device(native_name)) return failed(file_refused, failure_is_no_disk_file);
    const DWORD attributes = GetFileAttributesA(native_name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return failed(file_missing, error);
        // A served pipe may give no attributes (wine: a bad device type), or
        // have every instance busy; opened, it shows what it is.
        if (error == ERROR_PIPE_BUSY || !is_disk_file(native_name))
            return failed(file_refused, failure_is_no_disk_file);
        return failed(file_refused, error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return failed(file_refused, failure_is_folder);
    return is_disk_file(native_name) ? file_found : failed(file_refused, failure_is_no_disk_file);
}

/*
 * Every file is opened for overlapped reads, so that a wait for its bytes
 * (a pipe whose writer is slow) can also watch the break event, as the Unix
 * side polls its descriptor and the break pipe. An overlapped handle keeps
 * no position of its own: a disk file's is kept here. Reads take the bytes
 * as the file holds them; no C library sits between.
 */
namespace {

struct OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::uint64_t position = 0;
};

std::array<OpenFile, 4> open_files{};  // the reader holds one at a time
HANDLE read_done = nullptr;            // the event of the read in progress

OpenFile* file_of(FileHandle file) {
    if (file < 0 || file >= static_cast<FileHandle>(open_files.size())) return nullptr;
    OpenFile& open = open_files[static_cast<std::size_t>(file)];
    return open.handle == INVALID_HANDLE_VALUE ? nullptr : &open;
}

// Until the read is done (true) or a break comes (false: the read is called
// off). A break from before the watch began may have left the event set: it
// is reset, and the flag decides.
bool await_read(HANDLE handle, OVERLAPPED& request) {
    for (;;) {
        if (break_struck()) break;
        const std::array<HANDLE, 2> waited{read_done, windows::break_event()};
        const DWORD count = waited[1] != nullptr ? 2 : 1;
        const DWORD woken = WaitForMultipleObjects(count, waited.data(), FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) break;
        ResetEvent(waited[1]);
    }
    CancelIoEx(handle, &request);
    DWORD ignored = 0;
    GetOverlappedResult(handle, &request, &ignored, TRUE);
    return false;
}

std::int32_t read_error(DWORD error) {
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : failed(-1, error);
}

// The failures a player meets, in plain words; others in Windows' own.
struct FailureWords {
    DWORD code;
    const char* words;
};
constexpr auto failure_words = std::to_array<FailureWords>({
    {ERROR_FILE_NOT_FOUND, "file not found"},
    {ERROR_PATH_NOT_FOUND, "folder not found"},
    {ERROR_ACCESS_DENIED, "access denied"},
    {ERROR_SHARING_VIOLATION, "in use by another program"},
    {ERROR_INVALID_NAME, "not a valid file name"},
    {ERROR_FILENAME_EXCED_RANGE, "file name too long"},
    {ERROR_TOO_MANY_OPEN_FILES, "too many files open"},
    {ERROR_OPERATION_ABORTED, "stopped by a break"},
    {failure_is_folder, "a folder, not a file"},
    {failure_is_no_disk_file, "a device or a pipe, not a file"},
});

std::array<char, 512> system_words{};

// Windows' words for code, in English where it has them, else in its own
// language; "" when it has none. The line end and the full stop it puts
// after a message go, so that the reason ends the line as the others do.
const char* system_failure_words(DWORD code) {
    constexpr DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const auto size = static_cast<DWORD>(system_words.size());
    DWORD length =
        FormatMessageA(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       system_words.data(), size, nullptr);
    if (length == 0)
        length = FormatMessageA(flags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                system_words.data(), size, nullptr);
    while (length > 0 && (static_cast<unsigned char>(system_words[length - 1]) <= ' ' ||
                          system_words[length - 1] == '.'))
        --length;
    system_words[length < size ? length : 0] = '\0';
    return system_words.data();
}

}  // namespace

// Shared for reading and writing, as the C library opens a file. A pipe with
// no free instance is refused at once, never waited for.
FileHandle open_file(const char* native_name) {
    if (read_done == nullptr) read_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (read_done == nullptr) return failed(no_file);
    for (std::size_t slot = 0; slot < open_files.size(); ++slot) {
        if (open_files[slot].handle != INVALID_HANDLE_VALUE) continue;
        const HANDLE handle =
            CreateFileA(native_name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return failed(no_file);
        open_files[slot] = OpenFile{handle, 0};
        return static_cast<FileHandle>(slot);
    }
    return failed(no_file, ERROR_TOO_MANY_OPEN_FILES);
}

// A disk file ends with ERROR_HANDLE_EOF, a pipe when its writer has gone;
// a message longer than into comes in parts.
std::int32_t read_file(FileHandle file, std::span<char> into) {
    OpenFile* const open = file_of(file);
    if (open == nullptr) return failed(-1, ERROR_INVALID_HANDLE);
    if (break_struck()) return failed(-1, ERROR_OPERATION_ABORTED);
    const DWORD size = into.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(into.size());
    OVERLAPPED request{};
    request.Offset = static_cast<DWORD>(open->position);
    request.OffsetHigh = static_cast<DWORD>(open->position >> 32);
    request.hEvent = read_done;
    if (ReadFile(open->handle, into.data(), size, nullptr, &request) == 0) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            if (!await_read(open->handle, request)) return failed(-1, ERROR_OPERATION_ABORTED);
        } else if (error != ERROR_MORE_DATA) {
            return read_error(error);
        }
    }
    DWORD got = 0;
    if (GetOverlappedResult(open->handle, &request, &got, FALSE) == 0 &&
        GetLastError() != ERROR_MORE_DATA)
        return read_error(GetLastError());
    open->position += got;
    return static_cast<std::int32_t>(got);
}

void close_file(FileHandle file) {
    OpenFile* const open = file_of(file);
    if (open == nullptr) return;
    CloseHandle(open->handle);
    *open = OpenFile{};
}

const char* file_failure_text() {
    if (failure_code == ERROR_SUCCESS) return "";
    for (const FailureWords& entry : failure_words)
        if (entry.code == failure_code) return entry.words;
    if (*system_failure_words(failure_code) != '\0') return system_words.data();
    std::snprintf(system_words.data(), system_words.size(), "Windows error %lu",
                  static_cast<unsigned long>(failure_code));
    return system_words.data();
}

}  // namespace console
