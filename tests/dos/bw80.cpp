// Sets video mode 2, 80x25 text with the colour burst off, as MODE BW80
// does (DOSBox has no MODE command).
#include "console/bios/machine.h"

int main() {
    bios::Registers r;
    r.ax = 0x0002;
    bios::call_interrupt<0x10>(r);
    return 0;
}
