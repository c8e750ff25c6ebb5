// The software interrupts the program calls, one routine each (INT takes its
// number from the instruction). Each loads AX..DI from a Registers block,
// interrupts, and stores them back with the carry and zero flags. BP and the
// other registers the compiler keeps are saved around the call, as some
// BIOSes lose BP in INT 10h.
#include <cstddef>

#include "console/dos/machine.h"

static_assert(offsetof(dos::Registers, ax) == 0 && offsetof(dos::Registers, di) == 10 &&
              offsetof(dos::Registers, carry) == 12 && offsetof(dos::Registers, zero) == 13);

asm(R"(
    .macro dos_interrupt_routine number
    .pushsection .text.dos_interrupt_\number,"ax",@progbits
    .code16
    .globl dos_interrupt_\number
dos_interrupt_\number:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %ebp
    movw 0(%ebp), %ax
    movw 2(%ebp), %bx
    movw 4(%ebp), %cx
    movw 6(%ebp), %dx
    movw 8(%ebp), %si
    movw 10(%ebp), %di
    pushl %ebp
    int $\number
    popl %ebp
    movw %ax, 0(%ebp)
    movw %bx, 2(%ebp)
    movw %cx, 4(%ebp)
    movw %dx, 6(%ebp)
    movw %si, 8(%ebp)
    movw %di, 10(%ebp)
    setc 12(%ebp)
    setz 13(%ebp)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .popsection
    .endm
    dos_interrupt_routine 0x10
    dos_interrupt_routine 0x11
    dos_interrupt_routine 0x16
    dos_interrupt_routine 0x1A
    dos_interrupt_routine 0x21
)");
