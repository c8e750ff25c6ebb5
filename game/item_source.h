// Where the item descriptions come from: the override variable, else the
// file named on the command line, else nki\classic.nki under the current
// directory, else (in an installed game) the copy installed with it.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The item file the game opens, relative to the current directory; an
// environment variable of this name, letters in any case, replaces it.
inline constexpr std::string_view item_file_name = "nki\\classic.nki";

// Fills item_table() from the first of these that applies and always writes
// status as load_item_file does:
// - the override variable, when it is set: its file, and nothing else;
// - command_file (the --items FILE of the command line), when not nullptr:
//   that file, a native path, and nothing else;
// - item_file_name, read as load_item_file reads it;
// - only when nothing of that name exists, or a folder on the way to it may
//   not be searched, and only in an installed game: the item file installed
//   with it, found from the running program's own file (program, argv[0],
//   where the system does not name it).
// items::last_load_failure() then tells of the file that failed, and of
// item_file_name where the installed copy is not there either.
void load_items(const char* command_file, const char* program, std::int32_t& status);

}  // namespace game
