// The title line as the game paints it for the version it was built with.
#pragma once

#include <string>

#include "game/version.h"
#include "tests/support/screen_texts.h"

namespace test_support {

inline std::string game_title() {
    return std::string(screen_texts::title_line) + std::string(game::version_text);
}

}  // namespace test_support
