// Ctrl-Break (INT 1Bh, from the BIOS) and Ctrl-C (INT 23h, from DOS) are
// taken over by one handler that only notes the break. It may run inside
// DOS or the BIOS, on their stack, so it reaches our data segment through
// the copy the entry keeps in the code segment. DOS's critical-error
// handler (INT 24h) is taken over too: its "Abort" would end the program
// behind our back, with INT 1Bh still pointing here; ours answers "fail",
// so the call reports an error (a drive not ready fails the item load).
#include <cstdint>

#include "console/dos/machine.h"

extern "C" {
volatile std::uint8_t dos_break_flag = 0;
void dos_break_handler();
void dos_critical_handler();
}

asm(R"(
    .pushsection .text.dos_break,"ax",@progbits
    .code16
    .globl dos_break_handler
    .globl dos_critical_handler
    .globl dos_data_segment
dos_break_handler:
    pushw %ds
    movw %cs:dos_data_segment, %ds
    movb $1, dos_break_flag
    popw %ds
    iret
dos_critical_handler:
    movb $3, %al
    iret
dos_data_segment:
    .word 0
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

std::uint16_t offset_of(void (*handler)()) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler));
}

}  // namespace

void take_break_vectors() {
    if (taken) return;
    const std::uint16_t segment = code_segment();
    const Vector handlers[vector_count] = {{segment, offset_of(&dos_break_handler)},
                                           {segment, offset_of(&dos_break_handler)},
                                           {segment, offset_of(&dos_critical_handler)}};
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

bool break_noted() {
    return dos_break_flag != 0;
}

void note_break() {
    dos_break_flag = 1;
}

void forget_breaks() {
    dos_break_flag = 0;
}

}  // namespace dos
