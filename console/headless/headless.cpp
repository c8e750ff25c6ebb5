// The headless stand-in's face for the tests: the cells as the game left
// them in video memory.
#include "console/headless/headless.h"

#include <cstdint>

#include "console/contract/pc_services.h"
#include "console/headless/headless_host.h"

namespace console {

void headless_reset() {
    for (std::uint8_t& byte : video_memory()) byte = 0;
    reset_headless_host();
}

std::uint8_t headless_character(std::int32_t index) {
    return cell_character(video_memory(), index);
}

std::uint8_t headless_attribute(std::int32_t index) {
    return cell_attribute(video_memory(), index);
}

}  // namespace console
