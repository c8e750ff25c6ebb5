// The game's first instructions on a bare PC. The boot sector has loaded
// the code segment and the data segment's initialised part behind it to
// 1000:0000 and jumped here with the boot drive in DL, on its own stack.
// The entry makes sure of a 386 (in 8086 code), makes DS = ES = SS the data
// segment with the stack at its top, clears the BSS and marks the stack
// (the BIOS layer's start-up), and calls bare_prepare, main and exit.
// There is no command line: main gets the program's name alone.
#include <cstdint>

#include "console/bare_pc/bare_pc.h"
#include "console/bios/machine.h"

extern "C" {
std::uint8_t bare_boot_drive = 0;
char bare_program_name[] = "QBD";
char* bare_argv[2] = {bare_program_name, nullptr};
void bare_prepare();
}

asm(R"(
    .pushsection .text.bare_entry,"ax",@progbits
    .code16
    .globl bare_entry
bare_entry:
    cld
    callw bios_check_386
    testw %ax, %ax
    jnz is_386
    movw %cs, %ax
    addw $__code_paragraphs, %ax
    movw %ax, %ds
    movw $needs_386, %si
1:
    lodsb
    testb %al, %al
    jz 2f
    movb $0x0E, %ah
    movw $0x0007, %bx
    int $0x10
    jmp 1b
2:
    xorw %ax, %ax
    int $0x16
    int $0x19
is_386:
    movw %cs, %ax
    addw $__code_paragraphs, %ax
    cli
    movw %ax, %ss
    movw $0xFFFE, %sp
    sti
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %cs:bios_data_segment
    callw bios_prepare_memory
    movb %dl, bare_boot_drive
    movzwl %sp, %esp
    xorl %ebp, %ebp
    calll bare_prepare
    pushl $bare_argv
    pushl $1
    calll main
    pushl %eax
    calll exit
    .popsection
    .pushsection .rodata.bare_entry,"a",@progbits
needs_386:
    .asciz "quillbarrowdance needs a 386 or later. Press a key to start the PC again.\r\n"
    .popsection
)");

extern "C" void bare_prepare() {
    bios::start_runtime();
    bare_pc::start_clock();
    bare_pc::start_disk(bare_boot_drive);
}
