// Sets the BIOS tick count to 000F:ABCDh (INT 1Ah AH=01h takes the high
// word in CX, the low one in DX) and prints what read_tick_count reads
// straight after as two hexadecimal words, the high one first: a tick or
// two may pass between, a swap of the halves may not.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"
#include "console/contract/pc_services.h"

int main() {
    bios::Registers r;
    r.ax = 0x0100;
    r.cx = 0x000F;
    r.dx = 0xABCD;
    bios::call_interrupt<0x1A>(r);
    const std::uint32_t ticks = console::read_tick_count();
    std::printf("%x %x\n", static_cast<unsigned>(ticks >> 16),
                static_cast<unsigned>(ticks & 0xFFFF));
    return 0;
}
