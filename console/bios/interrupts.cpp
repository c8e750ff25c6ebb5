// The BIOS interrupts the program calls: video, equipment, keyboard, timer.
#include <cstddef>

#include "console/bios/interrupt_routine.h"
#include "console/bios/machine.h"

static_assert(offsetof(bios::Registers, ax) == 0 && offsetof(bios::Registers, di) == 10 &&
              offsetof(bios::Registers, carry) == 12 && offsetof(bios::Registers, zero) == 13);

asm(R"(
    interrupt_routine bios_interrupt_0x10, 0x10
    interrupt_routine bios_interrupt_0x11, 0x11
    interrupt_routine bios_interrupt_0x16, 0x16
    interrupt_routine bios_interrupt_0x1A, 0x1A
)");
