// The game in the build tree: its item file is nki/classic.nki under the
// current directory, and there is no installed copy to fall back on.
#include "game/installed_items.h"

namespace game {

const char* find_installed_item_file(const char*) {
    return nullptr;
}

}  // namespace game
