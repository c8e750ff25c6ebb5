#include "console/face/keyboard.h"

#include <cstdint>

#include "console/contract/pc_services.h"

namespace console {

namespace {

std::uint32_t milliseconds_of(const TimeOfDay& time) {
    return static_cast<std::uint32_t>((time.hour * 3600 + time.minute * 60 + time.second) * 1000 +
                                      time.hundredths * 10);
}

}  // namespace

KeyEvent wait_key() {
    const BiosKey key = read_key();
    KeyEvent event{};
    event.character = static_cast<char>(key.character);
    event.scan_code = static_cast<std::int8_t>(key.scan_code);
    // The shift flags are read after the key is taken, so ctrl means Ctrl
    // was down when the game took it.
    event.ctrl = (read_shift_flags() & shift_flag_ctrl) != 0 ? 1 : 0;
    return event;
}

bool key_unseen() {
    return read_key_unseen();
}

/*
 * The time of day has a grain of hundredths and, on the PC, moves on by 5 or 6
 * of them at a time. adjust is half the last advance, so the wait ends at the
 * clock advance nearest to the target rather than the first one past it.
 * Readings after midnight count on from a full day, so such a wait lasts as
 * long as any other. The test adds adjust to now rather than taking it from
 * the target: a short wait begun just after midnight has a target below
 * adjust, and target - adjust would wrap round to a time that never comes.
 */
void delay_ms(std::uint32_t ms) {
    if (ms == 0) return;
    TimeOfDay time = read_time_of_day();
    const std::uint32_t start = milliseconds_of(time);
    const std::uint32_t target = start + ms;
    std::uint32_t now = start;
    std::uint32_t adjust = 0;
    std::int32_t previous = time.hundredths;
    while (now + adjust < target) {
        await_clock_advance();
        time = read_time_of_day();
        std::int32_t step = time.hundredths - previous;
        if (step < 0) step += 100;
        adjust = step >= 2 && step <= 10 ? static_cast<std::uint32_t>(5 * step) : 0;
        now = milliseconds_of(time);
        if (static_cast<std::int32_t>(now) < static_cast<std::int32_t>(start)) now += ms_per_day;
        previous = time.hundredths;
    }
}

}  // namespace console
