// The bare PC edition's own parts, which the start-up calls: the clock that
// runs from the real-time clock, and the boot disk the file services read.
#pragma once

#include <cstdint>

namespace bare_pc {

// Reads the real-time clock (INT 1Ah AH=02h) and the BIOS's tick count
// together, so that read_tick_count and read_time_of_day then count from
// the clock's time at the timer's grain, as DOS would (day_clock.h): a BIOS
// may count its ticks from power-on, not from midnight.
void start_clock();

// Notes the drive the PC booted from (DL at boot), for the file services.
void start_disk(std::uint8_t drive);

}  // namespace bare_pc
