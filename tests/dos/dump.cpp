// Prints the 25 rows of the text screen, a byte outside 32..126 as ".": what
// the program before it left on the screen, whatever a screenshot shows. The
// colour screen at B800h, or with an argument (MONO) a monochrome adapter's
// at B000h.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"

int main(int argc, char** argv) {
    static_cast<void>(argv);
    const std::uint16_t segment = argc > 1 ? 0xB000 : 0xB800;
    for (std::uint16_t row = 0; row < 25; ++row) {
        for (std::uint16_t column = 0; column < 80; ++column) {
            const auto at = static_cast<std::uint16_t>(2 * (row * 80 + column));
            const std::uint8_t code = bios::peek_byte(segment, at);
            std::putchar(code >= 32 && code < 127 ? code : '.');
        }
        std::printf("\n");
    }
    return 0;
}
