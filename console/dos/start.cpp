// The program's first and last instructions under DOS. DOS loads the .EXE
// with SS:SP from its header (SS is our data segment) and DS = ES = the
// PSP. The entry first makes sure of a 386, since everything after uses
// 32-bit registers; then makes DS and ES the data segment too, clears the
// BSS and marks the stack (the BIOS layer's start-up), and calls
// dos_prepare, main and exit.
#include <cstdint>

#include "console/dos/dos_machine.h"

extern "C" {
std::uint16_t dos_psp = 0;
char* dos_argv[dos::argument_capacity + 1] = {};
int dos_prepare();
}

asm(R"(
    .pushsection .text.dos_entry,"ax",@progbits
    .code16
    .globl dos_entry
dos_entry:
    callw bios_check_386
    testw %ax, %ax
    jnz is_386
    movw %ss, %ax
    movw %ax, %ds
    movw $needs_386, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21
is_386:
    movw %ds, %dx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %cs:bios_data_segment
    callw bios_prepare_memory
    movw %dx, dos_psp
    movzwl %sp, %esp
    xorl %ebp, %ebp
    calll dos_prepare
    pushl $dos_argv
    pushl %eax
    calll main
    pushl %eax
    calll exit
    .popsection
    .pushsection .rodata.dos_entry,"a",@progbits
needs_386:
    .ascii "quillbarrowdance needs a 386 or later\r\n$"
    .popsection
)");

namespace {

constexpr std::uint16_t command_tail_length = 0x80;
constexpr std::uint16_t command_tail = 0x81;

char program_name[] = "QBD";
char tail[128] = {};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The PSP's command tail split at blanks; COMMAND.COM has already taken out
// any redirection.
int split_command_tail() {
    const std::uint16_t psp = dos::psp_segment();
    std::uint8_t length = bios::peek_byte(psp, command_tail_length);
    if (length > 126) length = 126;
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto c =
            static_cast<char>(bios::peek_byte(psp, static_cast<std::uint16_t>(command_tail + i)));
        tail[i] = c == '\r' ? '\0' : c;
    }
    tail[length] = '\0';
    int count = 0;
    dos_argv[count++] = program_name;
    char* at = tail;
    while (*at != '\0' && count < dos::argument_capacity) {
        while (is_blank(*at)) *at++ = '\0';
        if (*at == '\0') break;
        dos_argv[count++] = at;
        while (*at != '\0' && !is_blank(*at)) ++at;
    }
    while (*at != '\0') {  // beyond the last argument kept
        if (is_blank(*at)) *at = '\0';
        ++at;
    }
    dos_argv[count] = nullptr;
    return count;
}

}  // namespace

namespace dos {

std::uint16_t psp_segment() {
    return dos_psp;
}

}  // namespace dos

extern "C" int dos_prepare() {
    bios::start_runtime();
    return split_command_tail();
}
