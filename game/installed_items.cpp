// The installed game and the Windows and DOS editions: the item file lies at a
// fixed place relative to the command, QBD_ITEMS_FROM_COMMAND, so the tree
// may be installed under any prefix, unpacked anywhere, or moved.
#include "game/installed_items.h"

#include <array>
#include <string_view>

#include "console/files/file_services.h"

namespace game {

namespace {

constexpr std::string_view items_from_command = QBD_ITEMS_FROM_COMMAND;
static_assert(!items_from_command.empty() && items_from_command.front() != '/' &&
                  items_from_command.front() != '\\',
              "relative to the command's folder");

std::array<char, console::native_path_capacity> item_path{};

}  // namespace

const char* find_installed_item_file(const char* program) {
    if (!console::find_command_folder(program, item_path)) return nullptr;
    const std::size_t folder_length = std::string_view(item_path.data()).size();
    if (folder_length + 1 + items_from_command.size() >= item_path.size()) return nullptr;
    const char separator = console::native_path_separator();
    char* at = item_path.data() + folder_length;
    *at++ = separator;
    for (const char c : items_from_command)  // written with "/", joined with the system's own
        *at++ = c == '/' ? separator : c;
    *at = '\0';
    return item_path.data();
}

}  // namespace game
