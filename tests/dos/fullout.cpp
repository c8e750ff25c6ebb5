// Runs the program its command line names, with that program's arguments,
// on a standard output that takes nothing, as a full disk does: a write to
// handle 1 (INT 21h AH=40h) comes back with no byte written and no error.
// DOSBox's own drives take every write, however full. Ends with the
// program's exit code; 255 when it could not be started.
#include <cstdint>
#include <cstring>

#include "console/bios/machine.h"

extern "C" void fullout_handler();

// The handler lives in the code segment with the vector it passes the rest
// to: DS is the caller's there.
asm(R"(
    .pushsection .text.fullout,"ax",@progbits
    .code16
    .globl fullout_handler
fullout_handler:
    cmpb $0x40, %ah
    jne 1f
    cmpw $1, %bx
    jne 1f
    xorw %ax, %ax
    sti
    clc
    lret $2
1:
    ljmp *%cs:fullout_next
    .globl fullout_next
fullout_next:
    .word 0, 0
    .popsection
)");

namespace {

struct ParameterBlock {
    std::uint16_t environment;  // 0: a copy of ours
    std::uint16_t tail_offset, tail_segment;
    std::uint16_t fcb1_offset, fcb1_segment;
    std::uint16_t fcb2_offset, fcb2_segment;
};

char tail[128] = {};
ParameterBlock block = {};

std::uint16_t near_offset(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 255;
    std::size_t length = 0;
    for (int i = 2; i < argc; ++i) {
        const std::size_t size = std::strlen(argv[i]);
        if (length + 1 + size > 126) return 255;
        tail[1 + length++] = ' ';
        std::memcpy(tail + 1 + length, argv[i], size);
        length += size;
    }
    tail[0] = static_cast<char>(length);
    tail[1 + length] = '\r';
    std::uint16_t ds = 0;
    asm volatile("movw %%ds, %0" : "=r"(ds));
    std::uint16_t psp = 0;
    asm volatile("int $0x21" : "=b"(psp) : "a"(0x6200) : "memory");  // our PSP
    block = {0, near_offset(tail), ds, 0x5C, psp, 0x6C, psp};

    // The vector before, kept where the handler finds it; then ours.
    std::uint16_t old_segment = 0;
    std::uint16_t old_offset = 0;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %[segment]\n\t"
        "popw %%es"
        : [segment] "=r"(old_segment), "=b"(old_offset)
        : "a"(0x3521)
        : "memory");
    asm volatile(
        "movw %[offset], %%cs:fullout_next\n\t"
        "movw %[segment], %%cs:fullout_next+2"
        :
        : [offset] "r"(old_offset), [segment] "r"(old_segment)
        : "memory");
    const auto set_vector = [](std::uint16_t segment, std::uint16_t offset) {
        asm volatile(
            "pushw %%ds\n\t"
            "movw %[segment], %%ds\n\t"
            "int $0x21\n\t"
            "popw %%ds"
            :
            : [segment] "r"(segment), "d"(offset), "a"(0x2521)
            : "memory");
    };
    set_vector(bios::code_segment(),
               static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&fullout_handler)));

    // EXEC keeps SS:SP (DOS 3 and later); what else it keeps, it need not.
    std::uint32_t ax = 0x4B00;
    std::uint32_t dx = near_offset(argv[1]);
    std::uint32_t bx = near_offset(&block);
    bool failed = false;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "int $0x21\n\t"
        "popl %%ebp\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+a"(ax), "+d"(dx), "+b"(bx), "=@ccc"(failed)
        :
        : "ecx", "esi", "edi", "memory");
    set_vector(old_segment, old_offset);
    if (failed) return 255;
    std::uint32_t code = 0x4D00;
    asm volatile("int $0x21" : "+a"(code)::"memory");
    return static_cast<int>(code & 0xFF);
}
