// The operating system's file services that the item reader stands on:
// environment look-up, the existence test, open, sequential read and close,
// and the folder of the running command, where an installed game (and the
// Windows edition) keeps its item file. Each platform's back end provides them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

// Room for the longest native path, its terminating NUL included; an edition
// whose paths are shorter (DOS) says how long with QBD_NATIVE_PATH_CAPACITY.
#ifdef QBD_NATIVE_PATH_CAPACITY
inline constexpr std::size_t native_path_capacity = QBD_NATIVE_PATH_CAPACITY;
#else
inline constexpr std::size_t native_path_capacity = 4096;
#endif

// What test_file finds.
inline constexpr std::int32_t file_found = 0;
inline constexpr std::int32_t file_missing = 1;  // nothing of that name exists
inline constexpr std::int32_t file_refused =
    2;  // something the system will not hand over as a file
// A folder on the way may not be searched: whether the name exists cannot be
// told.
inline constexpr std::int32_t file_hidden = 3;

using FileHandle = std::int32_t;
inline constexpr FileHandle no_file = -1;

// The character that separates directories in a native path.
char native_path_separator();

// The value of the first environment variable named like name, ASCII letters
// compared in any case; nullptr when there is none.
const char* find_environment_variable(std::string_view name);

// Writes into into the native path of the folder that holds the running
// program: its own file where the system names it (Linux, FreeBSD, macOS;
// on Windows the running .exe, links followed, and on DOS 3 and later the
// path DOS started it by, program not looked at there), else as
// find_named_command_folder finds it from program (argv[0]). The path is
// NUL-terminated, without a separator at its end ("" for the root), links
// and dots resolved. False, into then unspecified, when neither finds it,
// when the path does not fit or cannot be spelled in the system's path
// encoding, and always in the browser.
bool find_command_folder(const char* program, std::span<char> into);

// The same from program alone, on Unix: the file program names when it holds
// a separator, else the first program of that name along PATH (an empty
// entry is the current folder), as the shell finds it. False also when
// program is nullptr or empty, or when no such command is found; always
// elsewhere.
bool find_named_command_folder(const char* program, std::span<char> into);

// Whether native_name (NUL-terminated) can be opened as a file: file_found,
// file_missing, file_hidden, or file_refused (a directory, or a name the
// system rejects).
std::int32_t test_file(const char* native_name);

// Opens native_name for reading only, bytes as they are (no line-end
// translation); no_file when the system refuses. It never waits for the file
// (a FIFO without a writer opens at once; its reads then wait for one).
FileHandle open_file(const char* native_name);

// Reads the next bytes of file into into: how many came, 0 at the end of the
// file, -1 when the read failed. Waits until bytes come or the file ends; a
// break (break_struck, since begin_break_watch) ends the wait at once and the
// read fails, also when it came before the call.
std::int32_t read_file(FileHandle file, std::span<char> into);

void close_file(FileHandle file);

// Why the last test_file that found no file, open_file that refused or
// read_file that failed did so, in this system's words ("No such file or
// directory"), for a message that names the file. "" before any failure.
// The text stays valid until the next of those calls.
const char* file_failure_text();

}  // namespace console
