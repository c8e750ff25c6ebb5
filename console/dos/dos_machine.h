// What the DOS edition adds to the PC of the BIOS layer: INT 21h, the
// program segment prefix, and the vectors DOS hands out.
#pragma once

#include <cstdint>

#include "console/bios/machine.h"

namespace dos {

extern "C" void dos_interrupt_0x21(bios::Registers* r);

// One DOS call (INT 21h) with the registers of r, which gets them back.
inline void call_dos(bios::Registers& r) {
    dos_interrupt_0x21(&r);
}

// Arguments kept from the command tail, the program's name not counted.
inline constexpr int argument_capacity = 64;

// The segment of the program segment prefix, as DOS handed it over.
std::uint16_t psp_segment();

// The break vectors (INT 1Bh, 23h): taken over by the BIOS layer's handler,
// with DOS's critical-error vector (INT 24h), and given back on every way
// out.
void take_break_vectors();
void give_back_break_vectors();

}  // namespace dos
