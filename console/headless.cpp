#include "console/headless.h"

#include <cstdio>
#include <cstdlib>

#include "console/pc_services.h"
#include "console/services_internal.h"

namespace console {

namespace {

KeySource key_source = nullptr;
std::uint32_t clock_ms = 0;
std::uint32_t clock_grain = 10;
std::uint16_t cursor_shape = cursor_shape_shown;
std::int32_t key_reads = 0;
std::int32_t clock_reads = 0;
std::uint32_t ms_without_key = 0;  // the clock's advances since a key was last read

// A script that overfills the type-ahead queue is broken.
void push(ScriptedKey key) {
    if (!detail::queue_key(BiosKey{static_cast<std::uint8_t>(key.character),
                                   static_cast<std::uint8_t>(key.scan_code), key.ctrl != 0})) {
        std::fputs("headless console: the key script overfilled the queue\n", stderr);
        std::abort();
    }
}

void supply_key() {
    if (key_source == nullptr) {
        std::fputs("headless console: the key script ran out\n", stderr);
        std::abort();
    }
    const ScriptedKey key = key_source();
    push(key);
}

std::uint32_t clock_reading() {
    return clock_ms - clock_ms % clock_grain;
}

// A wait that lets a whole day of the clock pass never ends: the test fails
// at once instead of spinning for ever.
void advance_clock() {
    const std::uint32_t next = (clock_ms / clock_grain + 1) * clock_grain;
    ms_without_key += next - clock_ms;
    if (ms_without_key >= ms_per_day) {
        std::fputs("headless console: a whole day of the clock passed in one wait\n", stderr);
        std::abort();
    }
    clock_ms = next % ms_per_day;
}

void count_key_read() {
    ++key_reads;
    ms_without_key = 0;
}
void count_clock_read() {
    ++clock_reads;
}

void note_cursor_shape(std::uint16_t shape) {
    cursor_shape = shape;
}

constexpr detail::VirtualSide virtual_side{supply_key,     clock_reading,    advance_clock,
                                           count_key_read, count_clock_read, note_cursor_shape};

// Until a test sets the keys or the clock, the services read the local time.
void attach() {
    detail::attach_virtual_side(virtual_side);
}

}  // namespace

void headless_reset() {
    for (std::uint8_t& byte : video_memory()) byte = 0;
    while (!detail::queue_empty()) read_key();
    key_source = nullptr;
    clock_ms = 0;
    clock_grain = 10;
    attach();
    cursor_shape = cursor_shape_shown;
    key_reads = 0;
    clock_reads = 0;
    ms_without_key = 0;
}

void headless_push_key(ScriptedKey key) {
    attach();
    push(key);
}

void headless_set_key_source(KeySource source) {
    attach();
    key_source = source;
}

std::uint8_t headless_character(std::int32_t index) {
    return video_memory()[static_cast<std::size_t>(2 * index)];
}

std::uint8_t headless_attribute(std::int32_t index) {
    return video_memory()[static_cast<std::size_t>(2 * index + 1)];
}

std::uint16_t headless_cursor_shape() {
    return cursor_shape;
}

void headless_set_clock(std::uint32_t ms_since_midnight) {
    clock_ms = ms_since_midnight % ms_per_day;
    attach();
}
std::uint32_t headless_clock() {
    return clock_ms;
}
void headless_set_clock_grain(std::uint32_t ms) {
    clock_grain = ms == 0 ? 1 : ms;
    attach();
}

std::int32_t headless_key_reads() {
    return key_reads;
}
std::int32_t headless_clock_reads() {
    return clock_reads;
}

}  // namespace console
