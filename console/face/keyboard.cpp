#include "console/face/keyboard.h"

#include <cstdint>

#include "console/contract/pc_services.h"

namespace console {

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

// The readings follow one another as the clock moves on; a machine that can
// sleeps through those at which the wait cannot end.
void delay_ms(std::uint32_t ms) {
    if (ms == 0) return;
    std::uint32_t now = milliseconds_of(read_time_of_day());
    DelayClock delay{now, now + ms, now};
    while (!delay_over(delay, now)) {
        delay.previous = now;
        await_clock_advance(delay);
        now = milliseconds_of(read_time_of_day());
    }
}

}  // namespace console
