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

// A reading of the time of day in milliseconds since midnight.
constexpr std::uint32_t milliseconds_of(const TimeOfDay& time) {
    return static_cast<std::uint32_t>((time.hour * 3600 + time.minute * 60 + time.second) * 1000 +
                                      time.hundredths * 10);
}

// A fixed wait on the time of day (keyboard.h's delay_ms) as it goes on: from
// the reading it began at to start + its milliseconds, and the reading it
// took last. Readings are milliseconds_of the time of day.
struct DelayClock {
    std::uint32_t start;
    std::uint32_t target;
    std::uint32_t previous;
};

/*
 * Whether the wait is over at the reading now, which followed the previous
 * one. The clock moves on by 5 or 6 hundredths at a time; adjust is half such
 * an advance, so the wait ends at the advance nearest to the target rather
 * than the first one past it. Readings after midnight count on from a full
 * day, so such a wait lasts as long as any other. The test adds adjust to now
 * rather than taking it from the target: a short wait begun just after
 * midnight has a target below adjust, and target - adjust would wrap round to
 * a time that never comes.
 */
constexpr bool delay_over(const DelayClock& delay, std::uint32_t now) {
    std::int32_t step = static_cast<std::int32_t>(now % 1000 / 10) -
                        static_cast<std::int32_t>(delay.previous % 1000 / 10);
    if (step < 0) step += 100;
    const std::uint32_t adjust = step >= 2 && step <= 10 ? static_cast<std::uint32_t>(5 * step) : 0;
    if (static_cast<std::int32_t>(now) < static_cast<std::int32_t>(delay.start)) now += ms_per_day;
    return now + adjust >= delay.target;
}

}  // namespace console
