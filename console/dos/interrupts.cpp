// INT 21h, DOS's one interrupt, as the BIOS ones are called.
#include "console/bios/interrupt_routine.h"
#include "console/dos/dos_machine.h"

asm(R"(
    interrupt_routine dos_interrupt_0x21, 0x21
)");
