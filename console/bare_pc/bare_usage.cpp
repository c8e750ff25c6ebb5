// The help of the bare PC edition: there is no command line to ask for it,
// so the game never shows it, and none of another edition's text is linked.
#include <span>
#include <string_view>

#include "game/usage.h"

namespace game {

std::string_view usage_text() {
    return "quillbarrowdance boots from its own disk and takes no options.\n";
}

std::span<const std::string_view> more_help_spellings() {
    return {};
}

std::string_view window_fit_option() {
    return {};
}

}  // namespace game
