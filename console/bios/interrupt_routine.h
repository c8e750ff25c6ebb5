// The assembler macro behind every software interrupt the program calls, one
// routine each (INT takes its number from the instruction):
// "interrupt_routine NAME, NUMBER" makes NAME(Registers*), which loads AX..DI
// from the block, interrupts, and stores them back with the carry and zero
// flags. BP and the other registers the compiler keeps are saved around the
// call, as some BIOSes lose BP in INT 10h.
#pragma once

// A top-level asm defines no code: each file that includes this header
// gets the macro for the routines it makes after it.
asm(R"(
    .macro interrupt_routine name, number
    .pushsection .text.\name,"ax",@progbits
    .code16
    .globl \name
\name:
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
)");
