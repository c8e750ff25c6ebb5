// The few C library routines the compiled game calls, for 16-bit real mode:
// there is no C library here, and compiler-rt's i386 builtins are 32-bit
// code. Built with -fno-builtin so that the loops below stay loops.
#include <cstddef>
#include <cstdint>

#include "console/bios/machine.h"

extern "C" {

void* memcpy(void* to, const void* from, std::size_t count) {
    void* target = to;
    asm volatile("cld\n\trep movsb" : "+D"(target), "+S"(from), "+c"(count) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
    auto* target = static_cast<unsigned char*>(to);
    const auto* source = static_cast<const unsigned char*>(from);
    if (target <= source || target >= source + count) return memcpy(to, from, count);
    while (count-- > 0) target[count] = source[count];
    return to;
}

void* memset(void* to, int value, std::size_t count) {
    void* target = to;
    asm volatile("cld\n\trep stosb" : "+D"(target), "+c"(count) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, std::size_t count) {
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < count; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

void* memchr(const void* in, int value, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] == static_cast<unsigned char>(value))
            return const_cast<unsigned char*>(bytes + i);
    return nullptr;
}

std::size_t strlen(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// 64-bit division, bit by bit: rare here (timer arithmetic), so small beats fast.
std::uint64_t __udivmoddi4(std::uint64_t dividend, std::uint64_t divisor,
                           std::uint64_t* remainder) {
    std::uint64_t quotient = 0;
    std::uint64_t rest = 0;
    if (divisor == 0) __builtin_trap();
    for (int bit = 63; bit >= 0; --bit) {
        rest = rest << 1 | (dividend >> bit & 1);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    if (remainder != nullptr) *remainder = rest;
    return quotient;
}

std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor) {
    return __udivmoddi4(dividend, divisor, nullptr);
}

std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor) {
    std::uint64_t rest = 0;
    __udivmoddi4(dividend, divisor, &rest);
    return rest;
}

namespace {

std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

// Truncating toward zero; the remainder takes the dividend's sign.
std::int64_t __divdi3(std::int64_t dividend, std::int64_t divisor) {
    const std::uint64_t quotient = __udivdi3(magnitude(dividend), magnitude(divisor));
    return (dividend < 0) != (divisor < 0) ? -static_cast<std::int64_t>(quotient)
                                           : static_cast<std::int64_t>(quotient);
}

std::int64_t __moddi3(std::int64_t dividend, std::int64_t divisor) {
    const std::uint64_t rest = __umoddi3(magnitude(dividend), magnitude(divisor));
    return dividend < 0 ? -static_cast<std::int64_t>(rest) : static_cast<std::int64_t>(rest);
}

// Rounding toward minus infinity for the one frndint.
double floor(double x) {
    std::uint16_t saved = 0;
    asm volatile("fnstcw %0" : "=m"(saved));
    const auto down = static_cast<std::uint16_t>((saved & ~0x0C00) | 0x0400);
    asm volatile("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(x) : "m"(down), "m"(saved));
    return x;
}

double fabs(double x) {
    asm("fabs" : "+t"(x));
    return x;
}

[[noreturn]] void exit(int status) {
    bios::terminate(static_cast<std::uint8_t>(status));
}

[[noreturn]] void abort() {
    static constexpr char message[] = "quillbarrowdance: stopped by an internal fault\r\n";
    bios::write_stream(2, message, sizeof message - 1);
    bios::terminate(3);
}

[[noreturn]] void __assert_fail(const char*, const char*, unsigned int, const char*) {
    abort();
}

// Static objects need no destructors at exit: the program's memory is not
// handed on.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}
int atexit(void (*)()) {
    return 0;
}

}  // extern "C"
