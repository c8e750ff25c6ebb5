// The host of the emulated PC on UEFI firmware: the cells shown on the
// firmware's text console in its 80x25 mode (only changed cells written,
// through SetAttribute in the PC's own colours), the keys from the Simple
// Text Input Ex protocol (or the plain one where that is all there is), the
// clock from GetTime and a timer event, and every wait in WaitForEvent, so
// that the processor rests. Ctrl-C comes as a key, as on the bare PC; no
// key breaks in otherwise.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/emulated_pc/host.h"
#include "console/facts/glyphs.h"
#include "console/host_shared/key_collector.h"
#include "console/uefi/clock.h"
#include "console/uefi/firmware.h"
#include "console/uefi/keys.h"
#include "console/uefi/screen_runs.h"
#include "console/uefi/uefi.h"

namespace console::uefi {

namespace {

constexpr std::uint8_t grey_on_black = 0x07;

std::uint32_t day_ms_at_start = 0;
volatile std::uint64_t periods = 0;  // of the timer, counted by its notify routine
efi::Event clock_event = nullptr;
efi::Event wait_timer = nullptr;

void QBD_EFIAPI count_period(efi::Event, void*) {
    periods = periods + 1;
}

efi::Event key_event() {
    return firmware.keyboard != nullptr ? firmware.keyboard->wait_for_key_ex
                                        : firmware.system->con_in->wait_for_key;
}

// The next key the firmware holds, as the PC would queue it; false when it
// holds none. Keys that give no keystroke are passed over.
bool read_firmware_key(BiosKey& keystroke) {
    while (true) {
        FirmwareKey key{};
        if (firmware.keyboard != nullptr) {
            efi::KeyData data{};
            if (firmware.keyboard->read_key_stroke_ex(firmware.keyboard, &data) != efi::success)
                return false;
            key = FirmwareKey{data.key.scan_code, data.key.unicode_char, data.state.shift_state};
        } else {
            efi::InputKey plain{};
            efi::TextInput* input = firmware.system->con_in;
            if (input->read_key_stroke(input, &plain) != efi::success) return false;
            key = FirmwareKey{plain.scan_code, plain.unicode_char, 0};
        }
        if (translate_key(key, keystroke)) return true;
    }
}

// The screen as the console shows it, and the cells to show.
std::array<std::uint8_t, video_bytes> shown{};
GlyphTable glyphs{};
const std::uint8_t* cells = nullptr;
bool started = false;
bool cursor_wanted = true;
bool cursor_shown = true;

// A key that found no room in the last wait.
BiosKey held_key{};
bool key_held = false;

void bring_screen_up_to_date() {
    efi::TextOutput* screen = firmware.screen;
    if (started) {
        const std::span<const std::uint8_t, video_bytes> video(cells, video_bytes);
        std::int32_t from = 0;
        CellRun run{};
        std::int32_t attribute = -1;
        while (next_run(shown, video, glyphs, from, run)) {
            if (run.attribute != attribute) {
                screen->set_attribute(screen, run.attribute);
                attribute = run.attribute;
            }
            screen->set_cursor_position(screen, static_cast<std::uint64_t>(run.column),
                                        static_cast<std::uint64_t>(run.row));
            screen->output_string(screen, run.text.data());
        }
    }
    if (cursor_wanted != cursor_shown) {
        screen->enable_cursor(screen, cursor_wanted);
        cursor_shown = cursor_wanted;
    }
}

// Each byte's glyph where the console can show it (a serial terminal
// turns a character it has not into another), else its ASCII stand-in.
void choose_glyphs() {
    efi::TextOutput* screen = firmware.screen;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
        const auto code = static_cast<std::uint8_t>(byte);
        const auto glyph = static_cast<char16_t>(cp437_code_point(code));
        const std::array<char16_t, 2> text{glyph, u'\0'};
        glyphs[byte] = glyph < 0x7F || screen->test_string(screen, text.data()) == efi::success
                           ? glyph
                           : static_cast<char16_t>(cp437_ascii(code));
    }
}

}  // namespace

void start_clock() {
    efi::Time time{};
    if (!efi::failed(firmware.system->runtime_services->get_time(&time, nullptr)))
        day_ms_at_start = ms_of_day(time.hour, time.minute, time.second, time.nanosecond);
    efi::BootServices* boot = firmware.boot;
    if (efi::failed(boot->create_event(efi::event_timer | efi::event_notify_signal,
                                       efi::tpl_callback, count_period, nullptr, &clock_event)) ||
        efi::failed(boot->set_timer(clock_event, efi::timer_periodic, timer_period_units)))
        clock_event = nullptr;
    boot->create_event(efi::event_timer, 0, nullptr, nullptr, &wait_timer);
}

std::uint32_t now_ms() {
    return ms_after(day_ms_at_start, periods);
}

void wait_for_key_or(std::int32_t timeout_ms) {
    std::array<efi::Event, 2> events{key_event(), wait_timer};
    std::uint64_t count = 1;
    if (timeout_ms >= 0 && wait_timer != nullptr) {
        firmware.boot->set_timer(wait_timer, efi::timer_relative,
                                 static_cast<std::uint64_t>(timeout_ms) * 10000);
        count = 2;
    }
    std::uint64_t index = 0;
    firmware.boot->wait_for_event(count, events.data(), &index);
    if (count == 2) firmware.boot->set_timer(wait_timer, efi::timer_cancel, 0);
}

}  // namespace console::uefi

namespace console {

using uefi::firmware;

std::int32_t host_start(std::span<const std::uint8_t, video_bytes> video, const ConsoleStart&,
                        const char*& error_text) {
    if (uefi::started) return console_started;
    if (!uefi::firmware.has_80x25) {
        error_text = "the firmware's text console has no 80x25 mode";
        return console_no_screen;
    }
    efi::TextOutput* screen = firmware.screen;
    screen->set_attribute(screen, uefi::grey_on_black);
    screen->clear_screen(screen);
    for (std::int32_t i = 0; i < screen_cells; ++i) {
        uefi::shown[character_byte(i)] = ' ';
        uefi::shown[attribute_byte(i)] = uefi::grey_on_black;
    }
    uefi::choose_glyphs();
    uefi::cells = video.data();
    uefi::started = true;
    return console_started;
}

// The last cells shown, then grey on black and the cursor at the top, shown
// again: the end line goes there.
void host_stop() {
    if (!uefi::started) return;
    uefi::bring_screen_up_to_date();
    uefi::started = false;
    efi::TextOutput* screen = firmware.screen;
    screen->set_attribute(screen, uefi::grey_on_black);
    screen->set_cursor_position(screen, 0, 0);
    screen->enable_cursor(screen, true);
    uefi::cursor_shown = uefi::cursor_wanted = true;
    uefi::note_screen_left_clear();
}

HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys) {
    uefi::bring_screen_up_to_date();
    begin_collecting(keys);
    auto gather = [] {
        while (true) {
            BiosKey key{};
            if (uefi::key_held) {
                key = uefi::held_key;
            } else if (!uefi::read_firmware_key(key)) {
                return;
            }
            uefi::key_held = !collect_key(key, false);
            if (uefi::key_held) {
                uefi::held_key = key;
                return;
            }
        }
    };
    gather();
    if (collecting_room() == keys.size() && timeout_ms != 0) {
        uefi::wait_for_key_or(timeout_ms);
        gather();
    }
    return end_collecting();
}

void host_show_cursor(bool visible) {
    uefi::cursor_wanted = visible;
}

// The firmware has no screen reader.
void host_say_aside(std::string_view) {}

std::uint32_t host_ms_since_midnight() {
    return uefi::now_ms();
}

ClockStep host_clock_step(std::uint32_t ms) {
    return timer_tick_step(ms);
}

void host_sleep_ms(std::uint32_t ms) {
    std::array<efi::Event, 1> events{uefi::wait_timer};
    firmware.boot->set_timer(uefi::wait_timer, efi::timer_relative, std::uint64_t{ms} * 10000);
    std::uint64_t index = 0;
    firmware.boot->wait_for_event(1, events.data(), &index);
}

void host_write_report(std::string_view report) {
    uefi::write_console(report);
}

// Ctrl-C is a key like any other here.
void host_install_break_handlers(BreakNote) {}

void host_remove_break_handlers() {}

}  // namespace console
