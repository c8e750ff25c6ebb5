// Where the bare PC's count of the day starts, from the real-time clock and
// the BIOS's own count: at the timer's grain, so that two boots within one
// second of the clock count (and deal) apart, and within the clock's time.
#include "console/bare_pc/day_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/facts/pc_clock.h"

namespace {

using bare_pc::day_ticks_at_start;
using console::first_ms_of_tick;
using console::tick_at;
using console::ticks_per_day;

constexpr std::uint32_t ten_o_clock = 36000;  // seconds since midnight
constexpr std::uint32_t last_second = 86399;

TEST(DayClock, ACountTheBiosKeepsFromTheClockIsTakenAsItIs) {
    struct Case {
        const char* what;
        std::uint32_t clock_seconds;
        std::uint32_t bios_ticks;
    };
    const Case cases[] = {
        {"a second's ticks on", ten_o_clock, tick_at(ten_o_clock * 1000) + 18},
        {"just behind the clock", ten_o_clock, tick_at(ten_o_clock * 1000) - 1},
        {"two seconds on", ten_o_clock, tick_at(ten_o_clock * 1000) + bare_pc::agreeing_ticks},
        {"past midnight, the clock not yet", last_second, 5},
        {"the clock past midnight, the count not yet", 0, ticks_per_day - 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(day_ticks_at_start(true, c.clock_seconds, c.bios_ticks), c.bios_ticks) << c.what;
}

TEST(DayClock, ACountFromPowerOnMovesTheDayOnWithinTheClocksSecond) {
    for (const std::uint32_t seconds : {ten_o_clock, last_second}) {
        const std::uint32_t second_starts = tick_at(seconds * 1000);
        for (std::uint32_t since_power_on = 100; since_power_on < 500; ++since_power_on) {
            const std::uint32_t start = day_ticks_at_start(true, seconds, since_power_on);
            ASSERT_GE(start, second_starts) << seconds << " s, " << since_power_on;
            ASSERT_LT(first_ms_of_tick(start), (seconds + 1) * 1000)
                << seconds << " s, " << since_power_on;
        }
    }
}

// The reboot a key on the end screen makes: the BIOS's count has moved on by
// a tick or more, the clock's second not.
TEST(DayClock, TwoBootsWithinOneSecondOfTheClockStartApart) {
    const std::uint32_t keeping = tick_at(ten_o_clock * 1000) + 3;
    const std::uint32_t power_on = 5000;
    for (const std::uint32_t first : {keeping, power_on}) {
        for (std::uint32_t later = 1; later <= 9; ++later)
            EXPECT_NE(day_ticks_at_start(true, ten_o_clock, first),
                      day_ticks_at_start(true, ten_o_clock, first + later))
                << first << " then " << later << " ticks on";
    }
}

TEST(DayClock, WithNoClockTheDayStartsAtPowerOn) {
    EXPECT_EQ(day_ticks_at_start(false, 0, 0), 0U);
    EXPECT_EQ(day_ticks_at_start(false, 0, 12345), 12345U);
    EXPECT_EQ(day_ticks_at_start(false, 0, ticks_per_day + 7), 7U);
    EXPECT_NE(day_ticks_at_start(false, 0, 12345), day_ticks_at_start(false, 0, 12346));
}

}  // namespace
