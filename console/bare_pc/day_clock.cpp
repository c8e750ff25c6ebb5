/*
 * Chooses the day's starting tick: the BIOS count when the clock is stopped or agrees with it,
 * else one within the clock's second.
 */
#include "console/bare_pc/day_clock.h"

#include <cstdint>

#include "console/facts/pc_clock.h"

namespace bare_pc {

namespace {

constexpr std::uint32_t seconds_per_day = 86400;
// Each second of the clock holds 18 or 19 ticks: the first 18 stay in it.
constexpr std::uint32_t whole_ticks_per_second = 18;

}  // namespace

std::uint32_t day_ticks_at_start(bool clock_running, std::uint32_t clock_seconds,
                                 std::uint32_t bios_ticks) {
    const std::uint32_t bios_day = bios_ticks % console::ticks_per_day;
    if (!clock_running) return bios_day;
    const std::uint32_t clock_day = console::tick_at(clock_seconds % seconds_per_day * 1000);
    // A BIOS slightly behind the clock wraps to nearly a full day, hence the second test.
    const std::uint32_t ahead =
        (bios_day + console::ticks_per_day - clock_day) % console::ticks_per_day;
    if (ahead <= agreeing_ticks || console::ticks_per_day - ahead <= agreeing_ticks)
        return bios_day;
    // The remainder, 0 to 17, stays inside the clock's second: 40 adds 4.
    return clock_day + bios_ticks % whole_ticks_per_second;
}

}  // namespace bare_pc
