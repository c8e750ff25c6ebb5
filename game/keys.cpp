#include "game/keys.h"

#include <cstdint>
#include <cstdlib>

#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"

namespace game {

// The key as wait_key would hand it over; the quit rule reads the scan code
// and Ctrl alone.
void take_unseen_key(const console::BiosKey& key) {
    const console::KeyEvent event{static_cast<char>(key.character),
                                  static_cast<std::int8_t>(key.scan_code), key.ctrl ? 1 : 0};
    if (!is_quit_key(event)) return;
    console::leave_console({});
    std::exit(EXIT_SUCCESS);
}

console::KeyEvent wait_player_key() {
    for (;;) {
        const console::KeyEvent key = console::wait_key();
        if (!console::key_unseen()) return key;
    }
}

}  // namespace game
