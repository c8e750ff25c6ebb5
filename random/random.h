// The game's one pseudo-random sequence: the Park-Miller minimal standard
// generator, and the single rule that turns it into integers.
#pragma once

#include <cstdint>

#include "console/contract/pc_services.h"

namespace rng {

inline constexpr std::int32_t default_seed = 123456789;
inline constexpr std::int32_t lowest_valid_seed = 1;
inline constexpr std::int32_t highest_valid_seed = 2147483646;

// What valid_seed gives for a tick count that cannot seed the generator: one
// past the largest tick count, so it is never a count the clock can show.
inline constexpr auto replacement_seed = static_cast<std::int32_t>(console::ticks_per_day);

// PC timer ticks since local midnight, 0..1573039, about 18.2 a second; the
// whole count, also past 65535.
std::int32_t clock_ticks();

// ticks when it lies in lowest_valid_seed..highest_valid_seed, otherwise
// replacement_seed. Start-up seeds with valid_seed(clock_ticks()): tick 0,
// the first 55 ms after midnight, would lock the generator.
std::int32_t valid_seed(std::int32_t ticks);

// Stores seed and unprimes the generator: the next next_random starts the
// sequence afresh from it. The state is not touched until then. Any value is
// taken; 0 and 2147483647 lock the sequence (see next_random).
void seed_random(std::int32_t seed);

// Primes from the stored seed if need be, then advances the state by one step
// (16807 * state mod 2^31 - 1, by Schrage's method, safe for every 32-bit
// state) and returns state / 2^31: strictly between 0 and 1 for a valid seed.
// The first value after seed_random(s) is the step from s, never s itself.
// Seeds 0 and 2147483647 lock the state at 2147483647 for ever: every call
// then returns 2147483647 / 2^31 and random_index(n) is always n.
double next_random();

// 1..n (n >= 1) from exactly one next_random, the two end values half as
// likely as the others: round_nearest(float(r * (n - 1))) + 1, the product
// rounded to single precision (nearest, ties to even) before it is rounded to
// an integer. Consumes a draw also when n is 1.
std::int32_t random_index(std::int32_t n);

// Nearest integer, halves away from zero: 0.5 gives 1, -2.5 gives -3. f must
// round to a value within the 32-bit range.
std::int32_t round_nearest(float f);

}  // namespace rng
