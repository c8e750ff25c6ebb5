// Ctrl-Break (INT 1Bh, from the BIOS) and Ctrl-C (INT 23h, from DOS) go to
// the BIOS layer's handler, which only notes the break. DOS's critical-error
// handler (INT 24h) is taken over too: its "Abort" would end the program
// behind our back, with INT 1Bh still pointing here; ours answers "fail",
// so the call reports an error (a drive not ready fails the item load).
#include <cstdint>

#include "console/dos/dos_machine.h"

extern "C" void dos_critical_handler();

asm(R"(
    .pushsection .text.dos_critical,"ax",@progbits
    .code16
    .globl dos_critical_handler
dos_critical_handler:
    movb $3, %al
    iret
    .popsection
)");

namespace dos {

namespace {

constexpr std::uint8_t taken_vectors[] = {0x1B, 0x23, 0x24};
constexpr int vector_count = sizeof taken_vectors;

struct Vector {
    std::uint16_t segment;
    std::uint16_t offset;
};
Vector saved[vector_count] = {};
bool taken = false;

Vector get_vector(std::uint8_t number) {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %[segment]\n\t"
        "popw %%es"
        : [segment] "=r"(segment), "=b"(offset)
        : "a"(bios::make_word(0x35, number))
        : "memory");
    return {segment, offset};
}

void set_vector(std::uint8_t number, Vector vector) {
    asm volatile(
        "pushw %%ds\n\t"
        "movw %[segment], %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        : [segment] "r"(vector.segment), "d"(vector.offset), "a"(bios::make_word(0x25, number))
        : "memory");
}

}  // namespace

void take_break_vectors() {
    if (taken) return;
    const std::uint16_t segment = bios::code_segment();
    const Vector handlers[vector_count] = {{segment, bios::offset_of(&bios::bios_break_handler)},
                                           {segment, bios::offset_of(&bios::bios_break_handler)},
                                           {segment, bios::offset_of(&dos_critical_handler)}};
    for (int i = 0; i < vector_count; ++i) {
        saved[i] = get_vector(taken_vectors[i]);
        set_vector(taken_vectors[i], handlers[i]);
    }
    taken = true;
}

void give_back_break_vectors() {
    if (!taken) return;
    for (int i = 0; i < vector_count; ++i) set_vector(taken_vectors[i], saved[i]);
    taken = false;
}

}  // namespace dos
