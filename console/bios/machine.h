// The real-mode PC as any program on it reaches it, with or without an
// operating system: BIOS interrupts with their registers, memory outside the
// program's own data segment, the halt that lets the processor rest until
// the next interrupt, and the hooks each edition (DOS, the bare PC) fills in.
// The code is 16-bit (clang -m16) with DS = ES = SS = the data segment
// throughout.
#pragma once

#include <cstdint>

namespace bios {

// The registers a BIOS or DOS call takes and gives back; segment registers
// stay as they are (DS = ES = our data, which is what buffers need).
// Its layout is fixed: the interrupt routines (interrupt_routine.h) address
// its fields by offset.
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    bool carry = false;  // set on failure
    bool zero = false;   // INT 16h AH=01h: clear when a key is waiting
};

inline std::uint8_t high_byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
inline std::uint8_t low_byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
inline std::uint16_t make_word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

extern "C" {
void bios_interrupt_0x10(Registers* r);
void bios_interrupt_0x11(Registers* r);
void bios_interrupt_0x16(Registers* r);
void bios_interrupt_0x1A(Registers* r);
}

// One BIOS interrupt with the registers of r, which gets them back.
template <std::uint8_t number>
inline void call_interrupt(Registers& r) {
    if constexpr (number == 0x10) bios_interrupt_0x10(&r);
    if constexpr (number == 0x11) bios_interrupt_0x11(&r);
    if constexpr (number == 0x16) bios_interrupt_0x16(&r);
    if constexpr (number == 0x1A) bios_interrupt_0x1A(&r);
    static_assert(number == 0x10 || number == 0x11 || number == 0x16 || number == 0x1A);
}

// Rests until the next interrupt: the timer's 18.2 a second, or a key. A
// build without it (QBD_DOS_HALT off) spins, to measure what it saves.
inline void halt() {
#if QBD_DOS_HALT
    asm volatile("sti\n\thlt" ::: "memory");
#endif
}

// The BIOS's own timer count (INT 1Ah AH=00h): ticks since midnight where
// DOS keeps it so, ticks since the PC started where nothing set it.
inline std::uint32_t timer_ticks() {
    Registers r;
    r.ax = 0x0000;
    call_interrupt<0x1A>(r);
    return std::uint32_t{r.cx} << 16 | r.dx;
}

inline std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t value = 0;
    asm volatile(
        "movw %[segment], %%fs\n\t"
        "movb %%fs:(%[offset]), %[value]"
        : [value] "=q"(value)
        : [segment] "r"(segment), [offset] "r"(static_cast<std::uint32_t>(offset))
        : "memory");
    return value;
}

inline std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset) {
    return static_cast<std::uint16_t>(peek_byte(segment, offset) |
                                      peek_byte(segment, static_cast<std::uint16_t>(offset + 1))
                                          << 8);
}

// Copies words between our data segment and another one with rep movsw.
inline void copy_words_out(std::uint16_t segment, std::uint16_t to, const void* from,
                           std::uint16_t words) {
    std::uint32_t source = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(from));
    std::uint32_t target = to;
    std::uint32_t count = words;
    asm volatile(
        "pushw %%es\n\t"
        "movw %[segment], %%es\n\t"
        "cld\n\t"
        "rep movsw\n\t"
        "popw %%es"
        : "+S"(source), "+D"(target), "+c"(count)
        : [segment] "r"(segment)
        : "memory");
}

inline void copy_words_in(void* to, std::uint16_t segment, std::uint16_t from,
                          std::uint16_t words) {
    std::uint32_t source = from;
    std::uint32_t target = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(to));
    std::uint32_t count = words;
    asm volatile(
        "pushw %%ds\n\t"
        "movw %[segment], %%ds\n\t"
        "cld\n\t"
        "rep movsw\n\t"
        "popw %%ds"
        : "+S"(source), "+D"(target), "+c"(count)
        : [segment] "r"(segment)
        : "memory");
}

// The machine checks of the start-up (start.cpp). The entry itself checks
// for a 386 in 8086 code (bios_check_386, a near call that returns AX = 1
// on a 386 or later, 0 before) and clears the BSS and marks the free stack
// (bios_prepare_memory, a near call once DS = ES = SS = the data segment).
// Then the edition's entry calls start_runtime before anything else: it
// finds the FPU (where the BIOS lists none or the probe finds none, it says
// so on standard error and terminates with 1), sets it to round to nearest
// with 53-bit precision and every exception masked, and runs the static
// constructors.
void start_runtime();

// The colour text screen (bios_services.cpp). start_screen finds 80x25
// colour text (false, nothing written, when the screen is in another mode)
// and takes over the screen as it stands; restore_screen blanks it and gives
// the cursor shape back when start_screen took it, and tells whether it did.
bool start_screen();
bool restore_screen();

// Ctrl-Break (INT 1Bh) and any other break an edition routes there: the
// handler (break_handler.cpp) only notes it. It may run inside DOS or the BIOS, on
// their stack, so it reaches our data segment through the copy the entry
// keeps in the code segment (bios_data_segment).
extern "C" void bios_break_handler();
bool break_noted();
void forget_breaks();

// A Ctrl-C at the head of the type-ahead buffer, taken out and handed to
// the break handler through INT 1Bh, as the BIOS hands over Ctrl-Break. A
// long file read looks before each read of its own: Ctrl-C is a key like
// any other and would wait there until the read is over.
inline void take_waiting_ctrl_c() {
    constexpr std::uint16_t ctrl_c_key = 0x2E03;  // scan code 2Eh, character 03h
    std::uint16_t key = 0x0100;                   // AH=01h: the next key, left in the buffer
    bool none = false;
    asm volatile("int $0x16" : "+a"(key), "=@ccz"(none)::"memory");
    if (none || key != ctrl_c_key) return;
    key = 0x0000;  // AH=00h: take it out
    asm volatile("int $0x16\n\tint $0x1b" : "+a"(key)::"memory");
}

inline std::uint16_t code_segment() {
    std::uint16_t segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

inline std::uint16_t offset_of(void (*handler)()) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler));
}

// Prints the stack's high-water mark (a measuring build, QBD_DOS_STACK_REPORT).
void report_stack();

// The edition's part. Standard output and error (handles 1 and 2) take
// bytes as they are; false when not all of them went out, with errno saying
// why (ENOSPC: the disk is full).
bool write_stream(std::uint16_t handle, const char* bytes, std::uint16_t count);
// The one way out after exit(), abort() or a refused start: gives back what
// the program took over, then ends as the edition ends.
[[noreturn]] void terminate(std::uint8_t status);

}  // namespace bios
