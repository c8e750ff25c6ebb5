// The item description file: its first lines read into the ItemTable, one
// 72-character entry a line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace items {

inline constexpr std::int32_t entry_length = 72;
inline constexpr std::int32_t item_count = 200;

// More bytes than any item file holds: a load that reads past them fails.
inline constexpr std::uint64_t longest_item_file = std::uint64_t{64} << 20;

// One description: the first 72 characters of its line, blank-filled.
using ItemEntry = std::array<char, entry_length>;
// Entry i (1-based) is element i - 1.
using ItemTable = std::array<ItemEntry, item_count>;

inline constexpr std::int32_t status_ok = 0;
inline constexpr std::int32_t status_end_of_file = -1;
inline constexpr std::int32_t status_refused = 9;     // the open or a read failed
inline constexpr std::int32_t status_not_found = 21;  // nothing of that name exists
inline constexpr std::int32_t status_hidden = 5;      // a folder on the way may not be searched

// Reads lines 1..count of the file named by path into table entries 1..count
// (table must hold count entries) and always writes status.
// The name is path without leading and trailing blanks (code 32 only). An
// environment variable of that name, letters compared in any case (ASCII;
// the first such in the environment), replaces it with its value, a native
// path used as it stands; otherwise a "\" in the name separates directories.
// A relative name starts from the current directory.
// Status 21: nothing of that name exists; the file is not opened. Status 5:
// a folder on the way may not be searched, so whether the name exists is not
// known; the file is not opened either. Status 9:
// the system will not open the name as a file (a directory, no read
// permission, a name of console::native_path_capacity bytes or more, one
// holding a NUL, an empty variable). All of these leave the table untouched.
// Otherwise the file is opened read-only, each line read in turn: a line ends
// at LF or CR LF; a CR before any other byte (Ctrl-Z included) is a
// character, a CR as the file's last byte is dropped; Ctrl-Z ends the file;
// every other byte is stored unchanged. An entry is the line's first 72
// characters, blank-filled. Status 0 when count lines were read (count <= 0
// reads none); -1 when the file ended before a line, 9 when a read failed or
// the file went on past items::longest_item_file bytes (a stream without
// end): that entry and all later ones keep their contents. The file is closed on
// every path that opened it.
void load_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                    std::int32_t& status);

// Why the last load with a status other than 0 failed, for the player.
struct LoadFailure {
    std::string_view file;    // the native name it read or tried, "" when it had none
    std::string_view reason;  // the system's words, or "150 lines; at least 200 are needed",
                              // "longer than 64 MiB", "the name is too long for this system"
};

// The file and reason of the last load whose status was not 0; both stay
// valid until the next load. Empty texts when the last load succeeded.
LoadFailure last_load_failure();

// The value of the environment variable named like path's name (path without
// leading and trailing blanks), letters compared in any case, the first such
// in the environment: the native path that replaces the name in
// load_item_file. nullptr when there is none.
const char* find_item_file_override(std::string_view path);

// Reads as load_item_file does when value, not nullptr, is the override
// variable's (find_item_file_override(path)): from the native path value.
// An empty value names no file: status 9, and the failure's file is the
// variable's name, within path (valid while path is).
void load_override_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                             const char* value, std::int32_t& status);

// Reads as load_item_file does, from the file path names, with no override
// looked up: for a caller that asked find_item_file_override itself.
void load_named_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                          std::int32_t& status);

// Reads as load_item_file does, from the file at native_path: a path of this
// system used as it stands, with no blanks trimmed, no override looked up and
// no separator changed. For a file the player named on the command line, or
// the copy installed with the game.
void load_native_item_file(std::int32_t count, std::span<ItemEntry> table,
                           std::string_view native_path, std::int32_t& status);

}  // namespace items
