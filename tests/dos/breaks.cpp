// Takes the break vectors as the game does, asks the critical-error handler
// for its answer as DOS would (INT 24h), gives them back, and prints on
// separate lines: the vectors before, while taken, and after (as VECTORS.EXE
// does), the code segment, and the handler's answer (AL). All in one
// program, as DOS itself puts INT 23h and 24h back when a program ends.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"
#include "console/dos/dos_machine.h"

namespace {

void print_vectors() {
    constexpr std::uint16_t numbers[] = {0x1B, 0x23, 0x24};
    for (const std::uint16_t number : numbers) {
        const auto offset = bios::peek_word(0, static_cast<std::uint16_t>(4 * number));
        const auto segment = bios::peek_word(0, static_cast<std::uint16_t>(4 * number + 2));
        std::printf("%x=%x:%x ", number, segment, offset);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    print_vectors();
    dos::take_break_vectors();
    print_vectors();
    // AH=00h: a read failed on drive A (AL=0), a disk error (DI=02h, not ready).
    std::uint16_t answer = 0x0000;
    std::uint16_t error = 0x0002;
    asm volatile("int $0x24" : "+a"(answer), "+D"(error)::"memory");
    dos::give_back_break_vectors();
    print_vectors();
    std::printf("cs=%x\nanswer=%x\n", bios::code_segment(), answer & 0xFF);
    return 0;
}
