// The title line as the game paints it for the version it was built with.
#pragma once

#include <string>

#include "game/version.h"

namespace test_support {

inline std::string game_title() {
    return "quillbarrowdance, v. " + std::string(game::version_text);
}

}  // namespace test_support
