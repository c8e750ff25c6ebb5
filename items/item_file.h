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

// One description: the first 72 characters of its line, blank-filled.
using ItemEntry = std::array<char, entry_length>;
// Entry i (1-based) is element i - 1.
using ItemTable = std::array<ItemEntry, item_count>;

inline constexpr std::int32_t status_ok = 0;
inline constexpr std::int32_t status_end_of_file = -1;
inline constexpr std::int32_t status_refused = 9;    // the open or a read failed
inline constexpr std::int32_t status_not_found = 21;  // nothing of that name exists

// Reads lines 1..count of the file named by path into table entries 1..count
// and always writes status. The name is path without leading and trailing
// blanks; an environment variable of that name (letters in any case) replaces
// it with its value, a native path. Otherwise a "\" in the name separates
// directories. A line ends at LF or CR LF; a CR before any other byte is a
// character, a CR as the last byte is dropped, Ctrl-Z ends the file; every
// other byte is stored unchanged. Status 0 when count lines were read; -1 when
// the file ended first, 9 when a read failed: that entry and all later ones
// keep their contents. 21 (nothing of the name) or 9 (not opened) leave the
// table untouched. The file is opened read-only and always closed.
void load_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                    std::int32_t& status);

}  // namespace items
