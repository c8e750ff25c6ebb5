#include "random/random.h"

#include <cmath>
#include <cstdint>

#include "console/contract/pc_services.h"

namespace rng {

namespace {

constexpr std::int32_t multiplier = 16807;
constexpr std::int32_t modulus = 2147483647;       // 2^31 - 1
constexpr std::int32_t schrage_quotient = 127773;  // modulus / multiplier
constexpr std::int32_t schrage_remainder = 2836;   // modulus % multiplier
constexpr double result_divisor = 2147483648.0;    // 2^31, not the modulus
static_assert(multiplier * schrage_quotient + schrage_remainder == modulus);

std::int32_t seed = default_seed;
bool primed = false;
std::int32_t state = 0;

}  // namespace

std::int32_t clock_ticks() {
    return static_cast<std::int32_t>(console::read_tick_count());
}

// The replacement sits just outside the clock's range rather than on a count
// such as 1: a run seeded by it then never repeats the boards of a run
// seeded by a real tick count.
std::int32_t valid_seed(std::int32_t ticks) {
    if (ticks >= lowest_valid_seed && ticks <= highest_valid_seed) return ticks;
    return replacement_seed;
}

void seed_random(std::int32_t new_seed) {
    seed = new_seed;
    primed = false;
}

// Schrage's split keeps every intermediate within 32 bits for any state,
// negative ones included: |16807 * rem| <= 2147464004 and |2836 * q| <=
// 47664652. From 0 or the modulus itself t is 0, so the state becomes the
// modulus and stays there.
double next_random() {
    if (!primed) {
        state = seed;
        primed = true;
    }
    const std::int32_t q = state / schrage_quotient;
    const std::int32_t rem = state - q * schrage_quotient;
    std::int32_t t = multiplier * rem - schrage_remainder * q;
    if (t <= 0) t += modulus;
    state = t;
    return static_cast<double>(state) / result_divisor;
}

// The product is exact in double precision (31 bits times fewer than 22);
// the cast to float is the one rounding of the rule, and it decides draws
// that fall within half a float unit below k + 0.5.
std::int32_t random_index(std::int32_t n) {
    const double r = next_random();
    const double product = r * static_cast<double>(n - 1);
    return round_nearest(static_cast<float>(product)) + 1;
}

// In double precision f + 0.5 is exact for any float f; in float it is not
// (0.49999997f + 0.5f rounds up to 1).
std::int32_t round_nearest(float f) {
    const double value = static_cast<double>(f);
    if (value >= 0.0) return static_cast<std::int32_t>(std::floor(value + 0.5));
    return -static_cast<std::int32_t>(std::floor(std::fabs(value - 0.5)));
}

}  // namespace rng
