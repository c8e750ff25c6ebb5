// The program's first and last instructions under DOS. DOS loads the .EXE
// with SS:SP from its header (SS is our data segment) and DS = ES = the
// PSP. The entry first makes sure of a 386, in 8086 code, since everything
// after uses 32-bit registers; then makes DS and ES the data segment too,
// clears the BSS, fills the free stack with a pattern (its high-water mark
// can be read later), and calls dos_prepare, main and exit.
#include <cstdint>

#include "console/dos/machine.h"

extern "C" {
// From the linker script.
extern char __bss_start[];
extern char __bss_end[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();

std::uint16_t dos_psp = 0;
char* dos_argv[dos::argument_capacity + 1] = {};
int dos_prepare();
}

asm(R"(
    .pushsection .text.dos_entry,"ax",@progbits
    .code16
    .globl dos_entry
dos_entry:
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
    je no_386
    movw %bx, %ax
    orw $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %bx
    popfw
    testw $0x7000, %ax
    jnz is_386
no_386:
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
    movw %ax, %cs:dos_data_segment
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movw %dx, dos_psp
    movw $__bss_end, %di
    movw %sp, %cx
    subw $32, %cx
    subw %di, %cx
    shrw $1, %cx
    movw $0x5AA5, %ax
    rep stosw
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

// The FPU is there when the BIOS lists it (INT 11h bit 1) and the classic
// probe confirms: FNSTSW after FNINIT stores a zero status word only where a
// coprocessor answers.
bool fpu_present() {
    dos::Registers r;
    dos::call_interrupt<0x11>(r);
    if ((r.ax & 0x02) == 0) return false;
    std::uint16_t status = 0x5A5A;
    asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
    return (status & 0xFF) == 0;
}

// Round to nearest, 53-bit precision, every exception masked: the other
// editions compute in doubles, so random_index draws the same numbers here.
void set_fpu_control() {
    const std::uint16_t control = 0x027F;
    asm volatile("fldcw %0" ::"m"(control));
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The PSP's command tail split at blanks; COMMAND.COM has already taken out
// any redirection.
int split_command_tail() {
    const std::uint16_t psp = dos::psp_segment();
    std::uint8_t length = dos::peek_byte(psp, command_tail_length);
    if (length > 126) length = 126;
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto c =
            static_cast<char>(dos::peek_byte(psp, static_cast<std::uint16_t>(command_tail + i)));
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
    if (!fpu_present()) {
        static constexpr char message[] =
            "quillbarrowdance needs a maths coprocessor (an FPU: a 486DX or later, or a 387)\r\n";
        dos::write_handle(2, message, sizeof message - 1);
        dos::terminate(1);
    }
    set_fpu_control();
    for (auto* constructor = __init_array_start; constructor != __init_array_end; ++constructor)
        (*constructor)();
    return split_command_tail();
}
