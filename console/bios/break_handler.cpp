// The one break handler: it only notes the break. It may run inside DOS or
// the BIOS, on their stack, so it reaches our data segment through the copy
// the entry keeps in the code segment.
#include <cstdint>

#include "console/bios/machine.h"

extern "C" {
volatile std::uint8_t bios_break_flag = 0;
}

asm(R"(
    .pushsection .text.bios_break,"ax",@progbits
    .code16
    .globl bios_break_handler
    .globl bios_data_segment
bios_break_handler:
    pushw %ds
    movw %cs:bios_data_segment, %ds
    movb $1, bios_break_flag
    popw %ds
    iret
bios_data_segment:
    .word 0
    .popsection
)");

namespace bios {

bool break_noted() {
    return bios_break_flag != 0;
}

void forget_breaks() {
    bios_break_flag = 0;
}

}  // namespace bios
