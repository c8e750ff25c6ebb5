#include "game/item_source.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/file_services.h"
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

void load_items(const char* command_file, const char* program, std::int32_t& status) {
    const auto table = item_table();
    // The loader looks the variable up itself; asking here only decides
    // whether a file named on the command line may take its place.
    const bool overridden = console::find_environment_variable(item_file_name) != nullptr;
    if (command_file != nullptr && !overridden) {
        items::load_native_item_file(items::item_count, table, command_file, status);
        return;
    }
    items::load_item_file(items::item_count, table,
                          std::string_view(item_file_path.data(), item_file_path.size()), status);
    if (status != items::status_not_found || overridden) return;
    const char* installed = find_installed_item_file(program);
    if (installed != nullptr)
        items::load_native_item_file(items::item_count, table, installed, status);
}

}  // namespace game
