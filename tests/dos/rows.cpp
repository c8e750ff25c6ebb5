// With an argument, 25, 43 or 50, sets colour text mode 3 with that many
// rows, as DOS's MODE CON LINES=N does: 400 scan lines and the 8x16 font,
// 350 and the 8x8 font, or 400 and the 8x8 font. Then, or with no argument
// at once, prints the rows the BIOS keeps at 0040:0084h (less one).
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const char first = argv[1][0];
        bios::Registers r;
        r.ax = first == '4' ? 0x1201 : 0x1202;  // AH=12h BL=30h: 350 or 400 scan lines
        r.bx = 0x0030;                          // for the next mode set
        bios::call_interrupt<0x10>(r);
        r = {};
        r.ax = 0x0003;
        bios::call_interrupt<0x10>(r);
        if (first != '2') {
            r = {};
            r.ax = 0x1112;  // the ROM's 8x8 font, in block 0
            bios::call_interrupt<0x10>(r);
        }
    }
    std::printf("%u\n", static_cast<unsigned>(bios::peek_byte(0x0040, 0x0084)) + 1);
    return 0;
}
