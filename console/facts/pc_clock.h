// The PC's two clocks: the timer, which ticks 18.2 times a second and counts
// its ticks from midnight, and the DOS time of day, which DOS keeps in those
// ticks and reports in hundredths.
#pragma once

#include <cstdint>

namespace console {

// A day of the clock, in milliseconds and in timer ticks.
inline constexpr std::uint32_t ms_per_day = 86400000;
inline constexpr std::uint32_t ticks_per_day = 1573040;

struct TimeOfDay {
    std::int32_t hour;        // 0..23
    std::int32_t minute;      // 0..59
    std::int32_t second;      // 0..59
    std::int32_t hundredths;  // 0..99
};

// The tick that shows at ms since midnight.
constexpr std::uint32_t tick_at(std::uint32_t ms) {
    return static_cast<std::uint32_t>(std::uint64_t{ms} * ticks_per_day / ms_per_day);
}

// The first millisecond at which the timer shows tick.
constexpr std::uint32_t first_ms_of_tick(std::uint64_t tick) {
    return static_cast<std::uint32_t>((tick * ms_per_day + ticks_per_day - 1) / ticks_per_day);
}

// One step of a clock that moves in steps: the first millisecond of the step
// and the first of the next.
struct ClockStep {
    std::uint32_t start_ms;
    std::uint32_t next_ms;
};

// The timer tick that ms falls in, as a step.
constexpr ClockStep timer_tick_step(std::uint32_t ms) {
    const std::uint32_t tick = tick_at(ms);
    return ClockStep{first_ms_of_tick(tick), first_ms_of_tick(std::uint64_t{tick} + 1)};
}

}  // namespace console
