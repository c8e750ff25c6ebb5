// With an argument (four hexadecimal digits, start and end line) sets the
// cursor's shape through the video BIOS; without, prints the shape it
// reports for page 0 (INT 10h AH=03h, CX) in hexadecimal.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"

int main(int argc, char** argv) {
    bios::Registers r;
    if (argc > 1) {
        std::uint16_t shape = 0;
        for (const char* at = argv[1]; *at != '\0'; ++at) {
            const char c = *at;
            const int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            shape = static_cast<std::uint16_t>(shape << 4 | digit);
        }
        r.ax = 0x0100;
        r.cx = shape;
        bios::call_interrupt<0x10>(r);
        return 0;
    }
    r.ax = 0x0300;
    bios::call_interrupt<0x10>(r);
    std::printf("%x\n", r.cx);
    return 0;
}
