// The headless host: keys from the test's script, one at a time as the game
// reads them, and a virtual clock that a wait moves straight to its next
// step instead of sleeping.
#include "console/headless/headless_host.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string_view>
#include <thread>

#include "console/emulated_pc/host.h"
#include "console/headless/headless.h"

namespace console {

namespace {

// As large as the emulated PC's type-ahead queue: a script that overfills it
// is broken.
constexpr std::size_t script_capacity = 4096;
std::array<BiosKey, script_capacity> script{};
std::size_t script_head = 0;
std::size_t script_size = 0;

KeySource key_source = nullptr;
ClockWatcher clock_watcher = nullptr;
bool attached = false;  // a test set the keys or the clock
std::uint32_t clock_ms = 0;
std::uint32_t clock_grain = 10;
std::uint16_t cursor_shape = cursor_shape_shown;
std::int32_t key_reads = 0;
std::int32_t clock_reads = 0;
std::uint32_t ms_without_key = 0;  // the clock's advances since a key was last read
std::string_view last_aside;
std::int32_t asides = 0;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "headless console: %s\n", why);
    std::abort();
}

void push(BiosKey key) {
    if (script_size == script_capacity) fail("the key script overfilled the queue");
    script[(script_head + script_size) % script_capacity] = key;
    ++script_size;
}

BiosKey pop() {
    const BiosKey key = script[script_head];
    script_head = (script_head + 1) % script_capacity;
    --script_size;
    return key;
}

std::uint32_t clock_reading() {
    return clock_ms - clock_ms % clock_grain;
}

// A wait that lets a whole day of the clock pass never ends: the test fails
// at once instead of spinning for ever.
void advance_clock(std::uint32_t ms) {
    if (clock_watcher != nullptr) clock_watcher();
    const std::uint32_t next = clock_reading() + ms;
    ms_without_key += next - clock_ms;
    if (ms_without_key >= ms_per_day) fail("a whole day of the clock passed in one wait");
    clock_ms = next % ms_per_day;
}

// Until a test sets the keys or the clock, the clock is the local one, as
// the game's is.
std::uint32_t local_ms_since_midnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm* local = std::localtime(&seconds);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return static_cast<std::uint32_t>(
        (local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec) * 1000 + ms.count() % 1000);
}

}  // namespace

void reset_headless_host() {
    script_head = 0;
    script_size = 0;
    key_source = nullptr;
    clock_watcher = nullptr;
    attached = true;
    clock_ms = 0;
    clock_grain = 10;
    cursor_shape = cursor_shape_shown;
    key_reads = 0;
    clock_reads = 0;
    ms_without_key = 0;
    last_aside = {};
    asides = 0;
}

void headless_push_key(BiosKey key) {
    attached = true;
    push(key);
}

void headless_set_key_source(KeySource source) {
    attached = true;
    key_source = source;
}

std::uint16_t headless_cursor_shape() {
    return cursor_shape;
}

void headless_set_clock(std::uint32_t ms_since_midnight) {
    attached = true;
    clock_ms = ms_since_midnight % ms_per_day;
}
std::uint32_t headless_clock() {
    return clock_ms;
}
void headless_set_clock_grain(std::uint32_t ms) {
    attached = true;
    clock_grain = ms == 0 ? 1 : ms;
}

std::int32_t headless_key_reads() {
    return key_reads;
}
std::int32_t headless_asides() {
    return asides;
}
std::string_view headless_last_aside() {
    return last_aside;
}

std::int32_t headless_clock_reads() {
    return clock_reads;
}

void headless_set_clock_watcher(ClockWatcher watcher) {
    clock_watcher = watcher;
}

// The host's side. There is no screen to take over: the test reads the cells
// where the game writes them.
std::int32_t host_start(std::span<const std::uint8_t, video_bytes>, const ConsoleStart&,
                        const char*& error_text) {
    error_text = "";
    return console_started;
}

void host_stop() {}

// The stand-in has no window to be too small: every key is seen.
HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys) {
    if (keys.empty()) return {};
    if (script_size == 0) {
        if (timeout_ms >= 0) {
            host_sleep_ms(static_cast<std::uint32_t>(timeout_ms));
            return {};
        }
        if (key_source == nullptr) fail("the key script ran out");
        const BiosKey next = key_source();
        if (next.scan_code == no_scripted_key.scan_code)
            fail("the key script has no key for this read");
        push(next);
    }
    keys[0] = pop();
    ++key_reads;
    ms_without_key = 0;
    return {1, false};
}

void host_show_cursor(bool visible) {
    cursor_shape = visible ? cursor_shape_shown : cursor_shape_hidden;
}

void host_say_aside(std::string_view text) {
    last_aside = text;
    ++asides;
}

std::uint32_t host_ms_since_midnight() {
    if (!attached) return local_ms_since_midnight();
    ++clock_reads;
    return clock_reading();
}

// A grain of 55 ms behaves like the DOS clock.
ClockStep host_clock_step(std::uint32_t ms) {
    if (!attached) return timer_tick_step(ms);
    const std::uint32_t start = ms - ms % clock_grain;
    return ClockStep{start, start + clock_grain};
}

void host_sleep_ms(std::uint32_t ms) {
    if (attached) {
        advance_clock(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

// The tests read what a run reports as it was written.
void host_write_report(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
}

}  // namespace console
