#include "console/pc_services.h"

#include <array>
#include <cstdint>
#include <cstdlib>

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

bool break_handlers_installed = false;

const detail::VirtualSide* virtual_side = nullptr;

// The virtual clock serves the tests that set it; the game reads the local
// time of day, also before its screen is up (it seeds its boards from it).
bool virtual_clock() {
    return !detail::backend_active() && virtual_side != nullptr;
}

std::uint64_t tick_of(std::uint32_t ms) {
    return std::uint64_t{ms} * ticks_per_day / ms_per_day;
}

// The first millisecond at which the timer shows tick.
std::uint32_t first_ms_of_tick(std::uint64_t tick) {
    return static_cast<std::uint32_t>((tick * ms_per_day + ticks_per_day - 1) / ticks_per_day);
}

std::uint32_t ms_since_midnight() {
    return virtual_clock() ? virtual_side->ms_since_midnight()
                           : detail::platform_ms_since_midnight() % ms_per_day;
}

}  // namespace

namespace detail {

bool queue_key(BiosKey key) {
    if (queue_size == queue_capacity) return false;
    queue[static_cast<std::size_t>((queue_head + queue_size) % queue_capacity)] = key;
    ++queue_size;
    return true;
}

bool queue_empty() {
    return queue_size == 0;
}
std::int32_t queue_free_slots() {
    return queue_capacity - queue_size;
}

void attach_virtual_side(const VirtualSide& side) {
    virtual_side = &side;
}

}  // namespace detail

std::span<std::uint8_t, video_bytes> video_memory() {
    return video;
}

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
    if (virtual_side != nullptr) virtual_side->note_cursor_shape(shape);
    if (detail::backend_active()) detail::backend_show_cursor((shape & 0x2000) == 0);
}

BiosKey read_key() {
    while (queue_size == 0) {
        if (detail::backend_active()) {
            detail::backend_wait(-1);
        } else if (virtual_side != nullptr) {
            virtual_side->supply_key();
        } else {
            std::abort();  // no keyboard at all: a program that reads keys must start its screen
        }
    }
    if (virtual_clock()) virtual_side->count_key_read();
    const BiosKey key = queue[static_cast<std::size_t>(queue_head)];
    queue_head = (queue_head + 1) % queue_capacity;
    --queue_size;
    last_key_ctrl = key.ctrl;
    return key;
}

std::uint8_t read_shift_flags() {
    return last_key_ctrl ? shift_flag_ctrl : 0;
}

std::uint32_t read_tick_count() {
    return static_cast<std::uint32_t>(tick_of(ms_since_midnight()));
}

TimeOfDay read_time_of_day() {
    std::uint32_t ms = 0;
    if (virtual_clock()) {
        virtual_side->count_clock_read();
        ms = ms_since_midnight() % ms_per_day;
    } else {
        // As on the PC, the time of day is kept in timer ticks: it moves on
        // 18.2 times a second, by 5 or 6 hundredths.
        ms = first_ms_of_tick(tick_of(ms_since_midnight()));
    }
    const auto seconds = static_cast<std::int32_t>(ms / 1000);
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60,
                     static_cast<std::int32_t>(ms % 1000 / 10)};
}

void await_clock_advance() {
    if (virtual_clock()) {
        virtual_side->advance_clock();
        return;
    }
    // The time of day moves on with the next timer tick: sleep until then,
    // with a screen reading the keys struck meanwhile.
    const std::uint32_t now = ms_since_midnight();
    const std::uint32_t wait_ms = first_ms_of_tick(tick_of(now) + 1) - now;
    if (detail::backend_active()) {
        detail::backend_wait(static_cast<std::int32_t>(wait_ms));
    } else {
        detail::platform_sleep_ms(wait_ms);
    }
}

void install_break_handlers() {
    detail::platform_install_break_handlers();
    break_handlers_installed = true;
}

void remove_break_handlers() {
    if (!break_handlers_installed) return;
    detail::platform_remove_break_handlers();
    break_handlers_installed = false;
}

}  // namespace console
