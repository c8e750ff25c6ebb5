// Prints the vectors the game takes over, INT 1Bh, 23h and 24h, as
// segment:offset on one line.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"

int main() {
    constexpr std::uint16_t numbers[] = {0x1B, 0x23, 0x24};
    for (const std::uint16_t number : numbers) {
        const auto offset = bios::peek_word(0, static_cast<std::uint16_t>(4 * number));
        const auto segment = bios::peek_word(0, static_cast<std::uint16_t>(4 * number + 2));
        std::printf("%x=%x:%x ", number, segment, offset);
    }
    std::printf("\n");
    return 0;
}
