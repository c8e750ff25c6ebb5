// Clears the coprocessor bit (bit 1) of the BIOS equipment word at
// 0040:0010h, which INT 11h reports: the programs started after it meet a
// machine whose BIOS lists no FPU. DOSBox always emulates one.
#include <cstdint>

#include "console/bios/machine.h"

int main() {
    constexpr std::uint16_t bios_data = 0x0040;
    constexpr std::uint32_t equipment_at = 0x0010;
    const auto equipment =
        static_cast<std::uint16_t>(bios::peek_word(bios_data, equipment_at) & ~0x02);
    asm volatile(
        "movw %[segment], %%fs\n\t"
        "movw %[value], %%fs:(%[offset])"
        :
        : [segment] "r"(bios_data), [value] "r"(equipment), [offset] "r"(equipment_at)
        : "memory");
    return 0;
}
