/*
 * Checks the random generator, which multiplies its state by 16807 modulo 2^31 - 1, and the
 * rounding, seed and clock helpers around it. The generator's state is shared by the whole
 * process, so tests that draw seed it first, except the one that wants it unseeded and runs in a
 * new process. Expected values are compared as exact states, read back from the fraction that each
 * draw returns.
 */
#include "random/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "console/headless/headless.h"

namespace {

// A power of two, so dividing a 31-bit state by it and multiplying back loses nothing in a double.
constexpr double two_to_31 = 2147483648.0;
// The modulus itself: multiplying it by 16807 gives a multiple of the modulus again, so the state
// never leaves it.
constexpr std::int32_t locked_state = 2147483647;

// next_random returns state / 2^31 exactly, so the state can be read back.
std::int32_t next_state() {
    // Each call is a draw and moves the generator on by one step.
    return static_cast<std::int32_t>(rng::next_random() * two_to_31);
}

// The seed whose first step lands on state: state times the inverse of 16807.
std::int32_t seed_before(std::int32_t state) {
    // Both factors are below 2^31, so the product fits in 64 bits. For state 16807 the result is
    // seed 1.
    constexpr std::uint64_t inverse = 1407677000;  // 16807 * inverse = 1 mod 2^31 - 1
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(state) * inverse % 2147483647u);
}

TEST(Random, SeedOneGivesTheMinimalStandardSequence) {
    rng::seed_random(1);
    EXPECT_EQ(rng::next_random(), 16807.0 / two_to_31);
    for (const std::int32_t expected : {282475249, 1622650073, 984943658, 1144108930})
        EXPECT_EQ(next_state(), expected);
    std::int32_t state = 0;
    // Five draws were made above, so the count goes on from the sixth.
    for (std::int32_t i = 6; i <= 10000; ++i) state = next_state();
    EXPECT_EQ(state, 1043618065);
}

TEST(RandomDeathTest, UnseededGeneratorStartsFromTheDefaultSeed) {
    // A fresh process, so no other test has seeded or drawn before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports its comparison through its exit code, 0 for a match.
    EXPECT_EXIT(std::exit(next_state() == 469049721 ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Random, ReseedingRepeatsTheSequenceFromItsStart) {
    rng::seed_random(987654);
    std::array<double, 5> first{};
    for (double& r : first) r = rng::next_random();
    rng::seed_random(987654);
    for (const double r : first) EXPECT_EQ(rng::next_random(), r);
}

// A seed and the state that its first step must reach.
struct SeedCase {
    std::int32_t seed;
    std::int32_t first_state;
    const char* reason;
};

// The last three seeds are all -1 modulo 2^31 - 1, so each steps to 2147483647 - 16807 =
// 2147466840.
constexpr auto seed_cases = std::to_array<SeedCase>({
    {0, locked_state, "zero locks the generator"},
    {2147483647, locked_state, "the modulus itself locks it too"},
    {-1, 2147466840, "a negative seed steps without overflow"},
    {std::numeric_limits<std::int32_t>::min(), 2147466840, "the most negative seed too"},
    {2147483646, 2147466840, "the highest valid seed is -1 mod the modulus"},
});

TEST(Random, EveryThirtyTwoBitSeedStepsIntoRange) {
    for (const SeedCase& c : seed_cases) {
        SCOPED_TRACE(c.reason);
        rng::seed_random(c.seed);
        EXPECT_EQ(next_state(), c.first_state);
    }
}

// The locked fraction is so near 1 that it becomes 1 in single precision, so n = 80 gives 1 * 79 +
// 1 = 80.
TEST(Random, LockedGeneratorAlwaysGivesTheTopIndex) {
    rng::seed_random(0);
    for (std::int32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(rng::next_random(), locked_state / two_to_31);
        EXPECT_EQ(rng::random_index(80), 80);
        EXPECT_EQ(rng::random_index(22), 22);
    }
}

struct IndexCase {
    std::int32_t state;  // the state the draw steps to
    std::int32_t n;
    std::int32_t index;
    const char* reason;
};

// For the first case, 51130563 * 21 is 2^30 - 1, one short of a half once divided by 2^31. In
// double it rounds to 0 and gives index 1, in single precision to 1 and index 2.
constexpr auto single_precision_cases = std::to_array<IndexCase>({
    {51130563, 22, 2, "0.5 - 2^-31 becomes 0.5 in single precision"},
    {40775005, 80, 3, "1.5 - 77/2^31 becomes 1.5 in single precision"},
});

TEST(Random, SinglePrecisionStepDecidesTheIndex) {
    for (const IndexCase& c : single_precision_cases) {
        SCOPED_TRACE(c.reason);
        const double exact = c.state / two_to_31 * (c.n - 1);
        // Guards the case itself: if double precision gave the same index, the check below would
        // prove nothing.
        ASSERT_EQ(std::lround(exact) + 1, c.index - 1) << "the exact product rounds lower";
        // random_index makes one draw, so the seed must lie one step before the wanted state.
        rng::seed_random(seed_before(c.state));
        EXPECT_EQ(rng::random_index(c.n), c.index);
    }
}

TEST(Random, IndexOfOneIsOneAndStillDraws) {
    rng::seed_random(1);
    EXPECT_EQ(rng::random_index(1), 1);
    // This is the second state after seed 1, so random_index(1) used up the first.
    EXPECT_EQ(next_state(), 282475249);
}

struct RoundCase {
    float value;
    std::int32_t nearest;
    const char* reason;
};

// Not constexpr like the other tables, because std::nextafter is a run-time call here.
const auto round_cases = std::to_array<RoundCase>({
    {0.5f, 1, "a half goes away from zero"},
    {2.5f, 3, "not to the even neighbour"},
    {-0.5f, -1, "a negative half goes away from zero"},
    {-2.5f, -3, "likewise below zero"},
    {std::nextafter(0.5f, 0.0f), 0, "just below a half: f + 0.5 in float would round up to 1"},
    {-0.4f, 0, "a small negative value gives zero"},
    {0.0f, 0, "zero"},
    {199.0f, 199, "the largest product the game makes"},
});

TEST(Random, RoundNearestTakesHalvesAwayFromZero) {
    for (const RoundCase& c : round_cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(rng::round_nearest(c.value), c.nearest);
    }
}

struct ValidSeedCase {
    std::int32_t ticks;
    std::int32_t seed;
    const char* reason;
};

// The valid seeds run from 1 to 2147483646, and both ends are tested with their neighbours
// outside.
constexpr auto valid_seed_cases = std::to_array<ValidSeedCase>({
    {0, rng::replacement_seed, "the first tick after midnight would lock the generator"},
    {1, 1, "the lowest valid seed is kept"},
    {1573039, 1573039, "the last tick of the day is kept"},
    {2147483646, 2147483646, "the highest valid seed is kept"},
    {2147483647, rng::replacement_seed, "the modulus would lock it"},
    {-1, rng::replacement_seed, "negative counts are not seeds"},
});

TEST(Random, ValidSeedReplacesOnlyWhatWouldLockTheGenerator) {
    // The largest tick count is 1573039, so the replacement never equals the seed of a real time
    // of day.
    EXPECT_EQ(rng::replacement_seed, 1573040) << "one past the largest tick count";
    for (const ValidSeedCase& c : valid_seed_cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(rng::valid_seed(c.ticks), c.seed);
    }
}

struct TickCase {
    std::uint32_t ms_since_midnight;
    std::int32_t ticks;
    const char* reason;
};

// A day of 86400000 ms has 1573040 ticks, rounded down: 54 ms is 0.98 of a tick and gives 0, 55 ms
// is 1.001 and gives 1.
constexpr auto tick_cases = std::to_array<TickCase>({
    {0, 0, "midnight"},
    {54, 0, "still the first tick"},
    {55, 1, "the second tick"},
    {3600000, 65543, "from about 01:00 the count no longer fits 16 bits"},
    {86399999, 1573039, "the last tick of the day"},
});

TEST(Random, ClockTicksCountsTimerTicksSinceMidnight) {
    console::headless_reset();
    console::headless_set_clock_grain(1);
    for (const TickCase& c : tick_cases) {
        SCOPED_TRACE(c.reason);
        console::headless_set_clock(c.ms_since_midnight);
        EXPECT_EQ(rng::clock_ticks(), c.ticks);
    }
    console::headless_reset();
}

}  // namespace
