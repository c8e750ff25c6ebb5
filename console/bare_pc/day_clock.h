// Where the bare PC's tick count starts, with no DOS to have set the BIOS's
// count from the real-time clock: the count is the board's seed, so it must
// move with the timer's grain from one boot to the next, and the time of day
// is read from it.
#pragma once

#include <cstdint>

namespace bare_pc {

// A BIOS that keeps its count as ticks since midnight lies at most this far
// from the clock (it set the count from the clock's whole second at power-on).
inline constexpr std::uint32_t agreeing_ticks = 37;  // two seconds

// The count since midnight at start, from the real-time clock's seconds
// since midnight (clock_running false: it has no time to give) and the
// BIOS's count read with it. A count within agreeing_ticks of the clock's
// time, midnight between them or not, is the time of day at the timer's
// grain already, as DOS keeps it, and is taken as it is. Any other count
// (one from power-on) gives the clock's second and the count's place within
// a second of its own ticks, which differs from boot to boot and stays
// inside the second the clock shows. With no clock, the day starts at
// power-on.
std::uint32_t day_ticks_at_start(bool clock_running, std::uint32_t clock_seconds,
                                 std::uint32_t bios_ticks);

}  // namespace bare_pc
