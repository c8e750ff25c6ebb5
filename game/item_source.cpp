#include "game/item_source.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "game/installed_items.h"
#include "game/play.h"
#include "items/item_file.h"

namespace game {

namespace {

// The loader takes a blank-filled path of 72 characters.
constexpr auto item_file_path = [] {
    std::array<char, items::entry_length> path{};
    for (char& place : path) place = ' ';
    for (std::size_t i = 0; i < item_file_name.size(); ++i) path[i] = item_file_name[i];
    return path;
}();
static_assert(item_file_name.size() <= item_file_path.size());

}  // namespace

// The one place that decides where the items come from: the override is
// looked up here alone, and each later choice applies only when no earlier
// one did.
void load_items(const char* command_file, const char* program, std::int32_t& status) {
    const auto table = item_table();
    const std::string_view path(item_file_path.data(), item_file_path.size());
    if (const char* value = items::find_item_file_override(path); value != nullptr) {
        items::load_override_item_file(items::item_count, table, path, value, status);
        return;
    }
    if (command_file != nullptr) {
        items::load_native_item_file(items::item_count, table, command_file, status);
        return;
    }
    items::load_named_item_file(items::item_count, table, path, status);
    // A folder the player may not search (a game started from another
    // user's home) hides whether the name is there: as good as not there,
    // for the fallback alone.
    if (status != items::status_not_found && status != items::status_hidden) return;
    const char* installed = find_installed_item_file(program);
    if (installed == nullptr) return;
    items::load_native_item_file(items::item_count, table, installed, status);
    // Where the copy is not there either, the failure to report is that of
    // the name the game looks for: read again, it tells of that name.
    if (status == items::status_not_found || status == items::status_hidden)
        items::load_named_item_file(items::item_count, table, path, status);
}

}  // namespace game
