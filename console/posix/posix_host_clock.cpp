// The clock, the sleep and the report of a POSIX host.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/emulated_pc/host.h"

namespace console {

namespace {

time_t minute_start = -1;      // the minute of the last look-up of the local time, in UTC
std::int32_t local_start = 0;  // the local time then, in seconds since midnight

}  // namespace

/*
 * The zone's offset changes only on a whole minute (offsets are whole
 * minutes, and so is local midnight), so the local time is looked up once
 * a minute and counted on from there: a delay reads the clock a few times
 * at every wake.
 */
std::uint32_t host_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t minute = now.tv_sec - now.tv_sec % 60;
    if (minute != minute_start) {
        tm local{};
        localtime_r(&minute, &local);
        minute_start = minute;
        local_start = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    }
    const auto seconds = local_start + static_cast<std::int32_t>(now.tv_sec - minute_start);
    return static_cast<std::uint32_t>(seconds * 1000 + now.tv_nsec / 1000000);
}

ClockStep host_clock_step(std::uint32_t ms) {
    return timer_tick_step(ms);
}

void host_sleep_ms(std::uint32_t ms) {
    const timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// The C library takes the bytes as they are here.
void host_write_report(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
}

}  // namespace console
