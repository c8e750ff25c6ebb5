// The game's one pseudo-random sequence: the Park-Miller minimal standard
// generator, and the single rule that turns it into integers.
#pragma once

#include <cstdint>

namespace rng {

inline constexpr std::int32_t default_seed = 123456789;
inline constexpr std::int32_t lowest_valid_seed = 1;
inline constexpr std::int32_t highest_valid_seed = 2147483646;

// PC timer ticks since local midnight, 0..1573039, about 18.2 a second.
std::int32_t clock_ticks();

// Stores seed and unprimes the generator: the next next_random starts the
// sequence afresh from it. The state is not touched until then.
void seed_random(std::int32_t seed);

// Advances the state by one step (16807 * state mod 2^31 - 1, by Schrage's
// method) and returns state / 2^31: strictly between 0 and 1 for a valid seed.
// Seeds 0 and 2147483647 lock the state at 2147483647 for ever.
double next_random();

// 1..n from one next_random, the two end values half as likely as the others:
// round_nearest(float(r * (n - 1))) + 1. Consumes a draw also when n is 1.
std::int32_t random_index(std::int32_t n);

// Nearest integer, halves away from zero.
std::int32_t round_nearest(float f);

}  // namespace rng
