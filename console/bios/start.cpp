// What every start-up of ours does before main, whoever loaded the program:
// the 386 check in 8086 code, the BSS cleared and the free stack marked with
// a pattern (its high-water mark can be read later); then, called from the
// edition's entry (start_runtime), the FPU found and set and the static
// constructors run.
#include <cstdint>
#include <string_view>

#include "console/bios/machine.h"

extern "C" {
// From the linker script.
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
}

// Both are near calls from the entry: bios_check_386 runs before anything
// 32-bit may, bios_prepare_memory once DS = ES = SS = the data segment.
// A 386 lets the flags' top bits be cleared and bits 12-14 be set.
asm(R"(
    .pushsection .text.bios_start,"ax",@progbits
    .code16
    .globl bios_check_386
    .globl bios_prepare_memory
bios_check_386:
    pushfw
    popw %bx
    movw %bx, %ax
    andw $0x0FFF, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je bios_no_386
    movw %bx, %ax
    orw $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %bx
    popfw
    testw $0x7000, %ax
    jz bios_no_386
    movw $1, %ax
    retw
bios_no_386:
    xorw %ax, %ax
    retw
bios_prepare_memory:
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movw $__bss_end, %di
    movw %sp, %cx
    subw $32, %cx
    subw %di, %cx
    shrw $1, %cx
    movw $0x5AA5, %ax
    rep stosw
    retw
    .popsection
)");

namespace bios {

namespace {

// The FPU is there when the BIOS lists it (INT 11h bit 1) and the classic
// probe confirms: FNSTSW after FNINIT stores a zero status word only where a
// coprocessor answers.
bool fpu_present() {
    Registers r;
    call_interrupt<0x11>(r);
    if ((r.ax & 0x02) == 0) return false;
    std::uint16_t status = 0x5A5A;
    asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
    return (status & 0xFF) == 0;
}

// The other editions compute in doubles, so random_index draws the same
// numbers here.
void set_fpu_control() {
    const std::uint16_t control = 0x027F;
    asm volatile("fldcw %0" ::"m"(control));
}

void run_constructors() {
    for (auto* constructor = __init_array_start; constructor != __init_array_end; ++constructor)
        (*constructor)();
}

}  // namespace

void start_runtime() {
    if (!fpu_present()) {
        // A literal among the strings, each after another's end.
        constexpr std::string_view message =
            "quillbarrowdance needs a maths coprocessor (an FPU: a 486DX or later, or a 387)\r\n";
        write_stream(2, message.data(), message.size());
        terminate(1);
    }
    set_fpu_control();
    run_constructors();
}

}  // namespace bios
