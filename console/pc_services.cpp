#include "console/pc_services.h"

#include <signal.h>
#include <time.h>

#include <array>
#include <cstdint>

#include "console/services_internal.h"

namespace console {

namespace {

std::array<std::uint8_t, video_bytes> video{};

// Larger than the PC's 15-key buffer: a player holding an arrow key during
// the four-second animation must not lose keys.
constexpr std::int32_t queue_capacity = 4096;
std::array<BiosKey, queue_capacity> queue{};
std::int32_t queue_head = 0;  // next key to take
std::int32_t queue_size = 0;

bool last_key_ctrl = false;

volatile sig_atomic_t break_flag = 0;
bool break_handlers_installed = false;
struct sigaction previous_sigint {};

void note_break(int) {
    break_flag = 1;
    detail::terminal_wake_from_signal();
}

constexpr std::uint32_t ms_per_day = 86400000;
constexpr std::uint64_t ticks_per_day = 1573040;

// The virtual clock serves the tests that set it; the game reads the local
// time of day, also before the terminal is up (it seeds its boards from it).
bool virtual_clock() { return !detail::terminal_active() && detail::headless_clock_in_use(); }

std::uint32_t system_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return static_cast<std::uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                                      now.tv_nsec / 1000000);
}

std::uint64_t tick_of(std::uint32_t ms) { return ms * ticks_per_day / ms_per_day; }

// The first millisecond at which the timer shows tick.
std::uint32_t first_ms_of_tick(std::uint64_t tick) {
    return static_cast<std::uint32_t>((tick * ms_per_day + ticks_per_day - 1) / ticks_per_day);
}

std::uint32_t ms_since_midnight() {
    return virtual_clock() ? detail::headless_ms_since_midnight() : system_ms_since_midnight();
}

}  // namespace

namespace detail {

bool queue_key(BiosKey key) {
    if (queue_size == queue_capacity) return false;
    queue[static_cast<std::size_t>((queue_head + queue_size) % queue_capacity)] = key;
    ++queue_size;
    return true;
}

bool queue_empty() { return queue_size == 0; }
bool queue_full() { return queue_size == queue_capacity; }
std::int32_t queue_free_slots() { return queue_capacity - queue_size; }

}  // namespace detail

std::span<std::uint8_t, video_bytes> video_memory() { return video; }

void scroll_window_up(std::uint8_t attribute, std::int32_t top_row, std::int32_t left_column,
                      std::int32_t bottom_row, std::int32_t right_column) {
    for (std::int32_t row = top_row; row <= bottom_row; ++row) {
        for (std::int32_t column = left_column; column <= right_column; ++column) {
            if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns) continue;
            const auto at = static_cast<std::size_t>(2 * (row * screen_columns + column));
            video[at] = ' ';
            video[at + 1] = attribute;
        }
    }
}

void set_cursor_shape(std::uint16_t shape) {
    detail::headless_note_cursor_shape(shape);
    if (detail::terminal_active()) detail::terminal_show_cursor((shape & 0x2000) == 0);
}

BiosKey read_key() {
    while (queue_size == 0) {
        if (detail::terminal_active()) {
            detail::terminal_wait(-1);
        } else {
            detail::headless_supply_key();
        }
    }
    if (!detail::terminal_active()) detail::headless_count_key_read();
    const BiosKey key = queue[static_cast<std::size_t>(queue_head)];
    queue_head = (queue_head + 1) % queue_capacity;
    --queue_size;
    last_key_ctrl = key.ctrl;
    return key;
}

std::uint8_t read_shift_flags() { return last_key_ctrl ? shift_flag_ctrl : 0; }

std::uint32_t read_tick_count() {
    return static_cast<std::uint32_t>(ms_since_midnight() * ticks_per_day / ms_per_day);
}

TimeOfDay read_time_of_day() {
    std::uint32_t ms = 0;
    if (virtual_clock()) {
        detail::headless_count_clock_read();
        ms = ms_since_midnight() % ms_per_day;
    } else {
        // As on the PC, the time of day is kept in timer ticks: it moves on
        // 18.2 times a second, by 5 or 6 hundredths.
        ms = first_ms_of_tick(tick_of(system_ms_since_midnight() % ms_per_day));
    }
    const auto seconds = static_cast<std::int32_t>(ms / 1000);
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60,
                     static_cast<std::int32_t>(ms % 1000 / 10)};
}

void await_clock_advance() {
    if (virtual_clock()) {
        detail::headless_advance_clock();
        return;
    }
    // The time of day moves on with the next timer tick: sleep until then,
    // on the terminal reading the keys struck meanwhile.
    const std::uint32_t now = system_ms_since_midnight() % ms_per_day;
    const std::uint32_t wait_ms = first_ms_of_tick(tick_of(now) + 1) - now;
    if (detail::terminal_active()) {
        detail::terminal_wait(static_cast<std::int32_t>(wait_ms));
    } else {
        const timespec pause{0, static_cast<long>(wait_ms) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

void install_break_handlers() {
    struct sigaction action {};
    action.sa_handler = note_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_sigint);
    break_handlers_installed = true;
}

void remove_break_handlers() {
    if (!break_handlers_installed) return;
    sigaction(SIGINT, &previous_sigint, nullptr);
    break_handlers_installed = false;
}

void begin_break_watch() { break_flag = 0; }
bool break_struck() { return break_flag != 0; }

}  // namespace console
