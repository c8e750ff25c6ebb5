#include "game/keys.h"

#include <cstdlib>

#include "console/keyboard.h"
#include "console/pc_services.h"

namespace game {

console::KeyEvent wait_player_key() {
    for (;;) {
        const console::KeyEvent key = console::wait_key();
        if (!console::key_unseen()) return key;
        if (is_quit_key(key)) {
            console::leave_console({});
            std::exit(EXIT_SUCCESS);
        }
    }
}

}  // namespace game
