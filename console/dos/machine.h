// The real-mode machine as the DOS edition reaches it: software interrupts
// with their registers, memory outside the program's own data segment, and
// the halt that lets the processor rest until the next interrupt. The code
// is 16-bit (clang -m16) with DS = ES = SS = the data segment throughout.
#pragma once

#include <cstdint>

namespace dos {

// The registers a BIOS or DOS call takes and gives back; segment registers
// stay as they are (DS = ES = our data, which is what buffers need).
// Its layout is fixed: the interrupt routines (interrupts.cpp) address its
// fields by offset.
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    bool carry = false;  // set by DOS on failure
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
void dos_interrupt_0x10(Registers* r);
void dos_interrupt_0x11(Registers* r);
void dos_interrupt_0x16(Registers* r);
void dos_interrupt_0x1A(Registers* r);
void dos_interrupt_0x21(Registers* r);
}

// One software interrupt with the registers of r, which gets them back.
template <std::uint8_t number>
inline void call_interrupt(Registers& r) {
    if constexpr (number == 0x10) dos_interrupt_0x10(&r);
    if constexpr (number == 0x11) dos_interrupt_0x11(&r);
    if constexpr (number == 0x16) dos_interrupt_0x16(&r);
    if constexpr (number == 0x1A) dos_interrupt_0x1A(&r);
    if constexpr (number == 0x21) dos_interrupt_0x21(&r);
    static_assert(number == 0x10 || number == 0x11 || number == 0x16 || number == 0x1A ||
                  number == 0x21);
}

// Rests until the next interrupt: the timer's 18.2 a second, or a key. A
// build without it (QBD_DOS_HALT off) spins, to measure what it saves.
inline void halt() {
#if QBD_DOS_HALT
    asm volatile("sti\n\thlt" ::: "memory");
#endif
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

// Arguments kept from the command tail, the program's name not counted.
inline constexpr int argument_capacity = 64;

// The segment of the program segment prefix, as DOS handed it over.
std::uint16_t psp_segment();

// Writes bytes to a DOS handle (INT 21h AH=40h) as they are; false when not
// all of them went out.
bool write_handle(std::uint16_t handle, const char* bytes, std::uint16_t count);

// Ends the program (INT 21h AH=4Ch) after giving back the break vectors.
[[noreturn]] void terminate(std::uint8_t status);

// The break vectors (INT 1Bh, 23h): taken over by a handler that only notes
// a break, with DOS's critical-error vector (INT 24h), and given back on
// every way out.
void take_break_vectors();
void give_back_break_vectors();
bool break_noted();
void note_break();  // a break found some other way, as if the handler had seen it
void forget_breaks();

}  // namespace dos
