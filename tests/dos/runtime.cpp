// Checks the small C runtime of the BIOS layer as the game's code meets it:
// memmove over overlapping bytes both ways, memcmp's and memchr's answers,
// 64-bit division and remainder (the timer arithmetic), and floor, which
// must leave the FPU's rounding as it was. Prints each check that fails,
// then "checked". The calls go through volatile pointers, so that the
// compiler calls the runtime rather than working the answers out itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" double floor(double);

namespace {

int failures = 0;

void check(bool good, const char* what) {
    if (good) return;
    std::printf("failed: %s\n", what);
    ++failures;
}

void* (*volatile move)(void*, const void*, std::size_t) = memmove;
int (*volatile compare)(const void*, const void*, std::size_t) = memcmp;
const void* (*volatile find)(const void*, int, std::size_t) = memchr;
double (*volatile round_down)(double) = floor;

template <typename T>
T through(T value) {
    volatile T kept = value;
    return kept;
}

std::uint16_t control_word() {
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}

}  // namespace

int main() {
    char up[] = "abcdefgh";
    move(up + 2, up, 5);
    check(std::strcmp(up, "ababcdeh") == 0, "memmove to a later overlapping place");
    char down[] = "abcdefgh";
    move(down, down + 2, 5);
    check(std::strcmp(down, "cdefgfgh") == 0, "memmove to an earlier overlapping place");
    char next[] = "abcdefgh";
    move(next + 4, next, 4);
    check(std::strcmp(next, "abcdabcd") == 0, "memmove to just after itself");

    check(compare("abc", "abd", 3) < 0 && compare("abd", "abc", 3) > 0, "memcmp's order");
    check(compare("abc", "abd", 2) == 0, "memcmp within the count");
    const char* text = "find the x here";
    check(find(text, 'x', 15) == text + 9 && find(text, 'x', 9) == nullptr, "memchr");

    const std::uint64_t big = through<std::uint64_t>(0xFEDCBA9876543210ull);
    check(big / through<std::uint64_t>(1000003) == 0xFEDCBA9876543210ull / 1000003, "u64 /");
    check(big % through<std::uint64_t>(1000003) == 0xFEDCBA9876543210ull % 1000003, "u64 %");
    check(big / through<std::uint64_t>(big) == 1 && big % through<std::uint64_t>(big) == 0,
          "u64 by itself");
    check(through<std::uint64_t>(7) / through<std::uint64_t>(8) == 0, "u64 below the divisor");
    const std::int64_t minus = through<std::int64_t>(-7000000000ll);
    check(minus / through<std::int64_t>(3) == -2333333333ll, "i64 / toward zero");
    check(minus % through<std::int64_t>(3) == -1, "i64 % takes the dividend's sign");
    check(through<std::int64_t>(7000000000ll) / through<std::int64_t>(-3) == -2333333333ll,
          "i64 / by a negative");
    check(through<std::int64_t>(7000000000ll) % through<std::int64_t>(-3) == 1,
          "i64 % by a negative");

    const std::uint16_t before = control_word();
    check(round_down(2.5) == 2.0 && round_down(-2.5) == -3.0 && round_down(3.0) == 3.0, "floor");
    check(control_word() == before, "floor gives the control word back");

    std::printf("checked\n");
    return failures == 0 ? 0 : 1;
}
