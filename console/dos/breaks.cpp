// Ctrl-Break (INT 1Bh, from the BIOS) and Ctrl-C (INT 23h, from DOS) are
// taken over by one handler that only notes the break. It may run inside
// DOS or the BIOS, on their stack, so it reaches our data segment through
// the copy the entry keeps in the code segment.
#include <cstdint>

#include "console/dos/machine.h"

extern "C" {
volatile std::uint8_t dos_break_flag = 0;
void dos_break_handler();
}

asm(R"(
    .pushsection .text.dos_break,"ax",@progbits
    .code16
    .globl dos_break_handler
    .globl dos_data_segment
dos_break_handler:
    pushw %ds
    movw %cs:dos_data_segment, %ds
    movb $1, dos_break_flag
    popw %ds
    iret
dos_data_segment:
    .word 0
    .popsection
)");

namespace dos {

namespace {

constexpr std::uint8_t break_vectors[] = {0x1B, 0x23};

struct Vector {
    std::uint16_t segment;
    std::uint16_t offset;
};
Vector saved[2] = {};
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
        : "a"(make_word(0x35, number))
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
        : [segment] "r"(vector.segment), "d"(vector.offset), "a"(make_word(0x25, number))
        : "memory");
}

std::uint16_t code_segment() {
    std::uint16_t segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace

void take_break_vectors() {
    if (taken) return;
    const Vector handler{code_segment(), static_cast<std::uint16_t>(
                                             reinterpret_cast<std::uintptr_t>(&dos_break_handler))};
    for (int i = 0; i < 2; ++i) {
        saved[i] = get_vector(break_vectors[i]);
        set_vector(break_vectors[i], handler);
    }
    taken = true;
}

void give_back_break_vectors() {
    if (!taken) return;
    for (int i = 0; i < 2; ++i) set_vector(break_vectors[i], saved[i]);
    taken = false;
}

bool break_noted() {
    return dos_break_flag != 0;
}

void forget_breaks() {
    dos_break_flag = 0;
}

}  // namespace dos
