// The clock, the sleep and the report of a POSIX host.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/emulated_pc/host.h"

namespace console {

std::uint32_t host_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<std::uint32_t>(
        (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000);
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
