// The clock of a PC with UEFI firmware: the time of day the firmware gives
// once (GetTime, often to the second), carried on by a periodic timer event
// of the edition's own. Plain arithmetic, tested on any machine.
#pragma once

#include <cstdint>

#include "console/facts/pc_clock.h"

namespace console::uefi {

// How often the timer event counts, in milliseconds, and in the 100 ns
// units SetTimer takes.
inline constexpr std::uint32_t timer_period_ms = 10;
inline constexpr std::uint64_t timer_period_units = timer_period_ms * 10000;

// Milliseconds since midnight at the firmware's time of day; a field out of
// its range (a clock never set) counts as midnight.
constexpr std::uint32_t ms_of_day(std::uint32_t hour, std::uint32_t minute, std::uint32_t second,
                                  std::uint32_t nanosecond) {
    if (hour > 23 || minute > 59 || second > 59 || nanosecond > 999999999) return 0;
    return ((hour * 60 + minute) * 60 + second) * 1000 + nanosecond / 1000000;
}

// Milliseconds since midnight after periods of the timer from start_ms on:
// past midnight the day starts again, as the PC's clock does.
constexpr std::uint32_t ms_after(std::uint32_t start_ms, std::uint64_t periods) {
    const std::uint64_t passed = periods * timer_period_ms % ms_per_day;
    return static_cast<std::uint32_t>((start_ms + passed) % ms_per_day);
}

}  // namespace console::uefi
