// The stack's high-water mark, for a measuring build: a file of its own, so
// that a program that never asks for it links none of it.
#include <cstdint>
#include <cstdio>

#include "console/bios/machine.h"

extern "C" char __bss_end[];  // from the linker script

namespace bios {

namespace {

// The entry filled the free stack with this word; the lowest one changed
// since is as deep as the stack went.
constexpr std::uint16_t stack_pattern = 0x5AA5;
constexpr std::uintptr_t stack_top = 0xFFFE;

}  // namespace

void report_stack() {
    auto bottom = reinterpret_cast<std::uintptr_t>(__bss_end);
    const std::uintptr_t room = stack_top - bottom;
    while (bottom < stack_top &&
           *reinterpret_cast<volatile std::uint16_t*>(bottom) == stack_pattern)
        bottom += 2;
    std::printf("stack: %u of %u bytes used\n", static_cast<unsigned>(stack_top - bottom),
                static_cast<unsigned>(room));
}

}  // namespace bios
