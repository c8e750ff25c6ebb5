// The PC services on a host that is not a PC: video memory kept here and
// shown by the host whenever the game waits, the keyboard BIOS's type-ahead
// queue filled from the host's keys, and the timer and the time of day
// worked out from the host's clock.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/emulated_pc/breaks.h"
#include "console/emulated_pc/host.h"

namespace console {

namespace {

std::array<std::uint8_t, video_bytes> video{};

// Larger than the PC's 15-key buffer: a player holding an arrow key during
// the four-second animation must not lose keys. The host fills the room
// behind the queued keys itself.
constexpr std::int32_t queue_capacity = 4096;
std::array<BiosKey, queue_capacity> queue{};
std::array<bool, queue_capacity> queued_unseen{};  // struck while the game was hidden
std::int32_t queue_head = 0;                       // next key to take
std::int32_t queue_size = 0;

bool last_key_ctrl = false;
bool last_key_unseen = false;

bool started = false;  // start_console succeeded
UnseenKeyTaker take_unseen_key = nullptr;
bool break_handlers_installed = false;

// One wait of the host, its keys queued. The keys still queued move to the
// front first, so that all the room is one span after them. Keys struck
// while the game was hidden go to the game as they come, not when it next
// reads a key: a quit there must not wait out the found animation.
void wait_on_host(std::int32_t timeout_ms) {
    for (std::int32_t i = 0; queue_head != 0 && i < queue_size; ++i) {
        queue[static_cast<std::size_t>(i)] = queue[static_cast<std::size_t>(queue_head + i)];
        queued_unseen[static_cast<std::size_t>(i)] =
            queued_unseen[static_cast<std::size_t>(queue_head + i)];
    }
    queue_head = 0;
    const auto room = std::span(queue).subspan(static_cast<std::size_t>(queue_size));
    const HostKeys got = host_wait(timeout_ms, room);
    for (std::int32_t i = 0; i < got.count; ++i) {
        const auto at = static_cast<std::size_t>(queue_size + i);
        if (got.unseen && take_unseen_key != nullptr) take_unseen_key(queue[at]);
        queued_unseen[at] = got.unseen;
    }
    queue_size += got.count;
}

std::uint32_t ms_since_midnight() {
    return host_ms_since_midnight() % ms_per_day;
}

// What the time of day reads at ms (milliseconds_of it): the start of the
// clock's step, to the hundredth.
std::uint32_t reading_at(std::uint32_t ms) {
    const std::uint32_t shown = host_clock_step(ms).start_ms % ms_per_day;
    return shown - shown % 10;
}

// The reading before the one at ms: that of the clock's step before.
std::uint32_t reading_before(std::uint32_t ms) {
    const std::uint32_t step_start = host_clock_step(ms).start_ms % ms_per_day;
    return reading_at(step_start == 0 ? ms_per_day - 1 : step_start - 1);
}

// The longest sleep of one wait: a delay that lasts longer looks again.
constexpr std::uint32_t longest_sleep_ms = 60000;

/*
 * The ms from now to the clock's first step at which the delay is over, as
 * its readings will go: the steps are known ahead, so a delay is one sleep.
 * A reading the caller has not seen yet (the clock moved on since its last)
 * may end it at once.
 */
std::uint32_t ms_to_end_of(DelayClock delay, std::uint32_t now) {
    std::uint32_t reading = reading_at(now);
    if (reading != delay.previous) delay.previous = reading_before(now);
    std::uint32_t at = now;
    std::uint32_t ahead = 0;
    while (!delay_over(delay, reading) && ahead < longest_sleep_ms) {
        delay.previous = reading;
        const ClockStep step = host_clock_step(at);
        ahead += step.next_ms - at;
        at = step.next_ms % ms_per_day;
        reading = reading_at(at);
    }
    return ahead;
}

}  // namespace

std::span<std::uint8_t, video_bytes> video_memory() {
    return video;
}

void scroll_window_up(std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column,
                      std::int32_t bottom_row, std::int32_t right_column) {
    blank_window(attribute, top_row, left_column, bottom_row, right_column, video);
}

void set_cursor_shape(std::uint16_t shape) {
    host_show_cursor(cursor_shape_visible(shape));
}

void say_aside(std::string_view text) {
    host_say_aside(text);
}

BiosKey read_key() {
    while (queue_size == 0) wait_on_host(-1);
    const auto at = static_cast<std::size_t>(queue_head);
    ++queue_head;
    if (--queue_size == 0) queue_head = 0;
    last_key_ctrl = queue[at].ctrl;
    last_key_unseen = queued_unseen[at];
    return queue[at];
}

std::uint8_t read_shift_flags() {
    return last_key_ctrl ? shift_flag_ctrl : 0;
}

bool read_key_unseen() {
    return last_key_unseen;
}

std::uint32_t read_tick_count() {
    return tick_at(ms_since_midnight());
}

TimeOfDay read_time_of_day() {
    const std::uint32_t ms = reading_at(ms_since_midnight());
    const auto seconds = static_cast<std::int32_t>(ms / 1000);
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60,
                     static_cast<std::int32_t>(ms % 1000 / 10)};
}

// Sleeps to the clock's step at which the delay is over, with a screen
// reading the keys struck meanwhile.
void await_clock_advance(DelayClock& delay) {
    const std::uint32_t wait_ms = ms_to_end_of(delay, ms_since_midnight());
    if (started) {
        wait_on_host(static_cast<std::int32_t>(wait_ms));
    } else {
        host_sleep_ms(wait_ms);
    }
    delay.previous = reading_before(ms_since_midnight());
}

void install_break_handlers() {
    host_install_break_handlers(note_break);
    break_handlers_installed = true;
}

std::int32_t start_console(const ConsoleStart& start, const char*& error_text) {
    const std::int32_t status = host_start(video, start, error_text);
    if (status == console_started) {
        started = true;
        take_unseen_key = start.take_unseen_key;
    }
    return status;
}

void leave_console(std::string_view report) {
    host_stop();
    started = false;
    if (!report.empty()) host_write_report(report);
    if (!break_handlers_installed) return;
    host_remove_break_handlers();
    break_handlers_installed = false;
}

}  // namespace console
