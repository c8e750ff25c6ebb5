// Prints the FPU's control word as start-up left it for main, in
// hexadecimal.
#include <cstdint>
#include <cstdio>

int main() {
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    std::printf("%x\n", static_cast<unsigned>(control));
    return 0;
}
