// The PC services that DOS would add to the BIOS layer, served by the bare
// PC itself: the clocks from the real-time clock and the timer, Ctrl-Break
// through INT 1Bh, messages on the screen through the BIOS's teletype, and
// the end screen, from which a key starts the PC again (INT 19h).
#include <cstdint>
#include <string_view>

#include "console/bare_pc/bare_pc.h"
#include "console/bare_pc/day_clock.h"
#include "console/bare_pc/disk.h"
#include "console/bios/machine.h"
#include "console/contract/pc_services.h"

namespace {

constexpr std::uint16_t break_vector = 0x1B * 4;  // in the vector table at 0000:0000

std::uint32_t ticks_at_start = 0;  // the BIOS's count when the clock was read
std::uint32_t day_at_start = 0;    // ticks since midnight then (day_clock.h)
std::uint16_t saved_break[2] = {};
bool break_taken = false;
bool screen_cleared = false;  // by the game's own end

std::uint8_t from_bcd(std::uint8_t bcd) {
    return static_cast<std::uint8_t>((bcd >> 4) * 10 + (bcd & 0x0F));
}

void poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    asm volatile(
        "movw %[segment], %%fs\n\t"
        "movw %[value], %%fs:(%[offset])"
        :
        :
        [segment] "r"(segment), [offset] "r"(static_cast<std::uint32_t>(offset)), [value] "r"(value)
        : "memory");
}

// Both words at once, with interrupts off, so that no Ctrl-Break finds half
// a vector.
void set_break_vector(std::uint16_t segment, std::uint16_t offset) {
    asm volatile("cli" ::: "memory");
    poke_word(0, break_vector, offset);
    poke_word(0, break_vector + 2, segment);
    asm volatile("sti" ::: "memory");
}

void give_back_break_vector() {
    if (!break_taken) return;
    set_break_vector(saved_break[1], saved_break[0]);
    break_taken = false;
}

void teletype(char c) {
    bios::Registers r;
    r.ax = bios::make_word(0x0E, static_cast<std::uint8_t>(c));
    r.bx = 0x0007;
    bios::call_interrupt<0x10>(r);
}

void move_cursor_home() {
    bios::Registers r;
    r.ax = 0x0200;
    bios::call_interrupt<0x10>(r);
}

// Takes the key at the type-ahead's head, when there is one.
bool take_waiting_key() {
    bios::Registers r;
    r.ax = 0x0100;
    bios::call_interrupt<0x16>(r);
    if (r.zero) return false;
    r.ax = 0x0000;
    bios::call_interrupt<0x16>(r);
    return true;
}

}  // namespace

namespace bare_pc {

void start_clock() {
    bios::Registers r;
    r.ax = 0x0200;
    bios::call_interrupt<0x1A>(r);
    ticks_at_start = bios::timer_ticks();
    const std::uint32_t seconds = std::uint32_t{from_bcd(bios::high_byte(r.cx))} * 3600 +
                                  std::uint32_t{from_bcd(bios::low_byte(r.cx))} * 60 +
                                  from_bcd(bios::high_byte(r.dx));
    day_at_start = day_ticks_at_start(!r.carry, seconds, ticks_at_start);
}

void start_disk(std::uint8_t drive) {
    use_drive(drive);
}

}  // namespace bare_pc

namespace console {

// The BIOS's count moves on from where the clock was read; should it pass
// its own midnight meanwhile, it starts again from 0.
std::uint32_t read_tick_count() {
    const std::uint32_t now = bios::timer_ticks();
    const std::uint32_t passed =
        now >= ticks_at_start ? now - ticks_at_start : now + ticks_per_day - ticks_at_start;
    return (day_at_start + passed % ticks_per_day) % ticks_per_day;
}

// In the timer's ticks, as DOS keeps it.
TimeOfDay read_time_of_day() {
    const std::uint32_t ms = first_ms_of_tick(read_tick_count());
    const auto seconds = static_cast<std::int32_t>(ms / 1000);
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60,
                     static_cast<std::int32_t>(ms % 1000 / 10)};
}

// Ctrl-C comes through INT 16h as a key; only Ctrl-Break needs a vector.
void install_break_handlers() {
    if (break_taken) return;
    saved_break[0] = bios::peek_word(0, break_vector);
    saved_break[1] = bios::peek_word(0, break_vector + 2);
    set_break_vector(bios::code_segment(), bios::offset_of(&bios::bios_break_handler));
    break_taken = true;
}

std::int32_t start_console(const ConsoleStart&, const char*& error_text) {
    if (bios::start_screen()) return console_started;
    error_text = "the game needs a colour adapter in 80x25 text mode";
    return console_no_screen;
}

// The report then goes on the blank screen from its top; a message before
// the game took the screen follows what the BIOS wrote at boot.
void leave_console(std::string_view report) {
    if (bios::restore_screen()) {
        move_cursor_home();
        screen_cleared = true;
    }
    if (!report.empty())
        bios::write_stream(1, report.data(), static_cast<std::uint16_t>(report.size()));
    give_back_break_vector();
}

}  // namespace console

namespace bios {

// Both streams are the screen.
bool write_stream(std::uint16_t, const char* bytes, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) teletype(bytes[i]);
    return true;
}

// Nothing to return to: the end screen, then a key starts the PC again. Keys
// struck before it shows (a second q, a key's repeat, the 0000h a Ctrl-Break
// leaves) do not count. The BIOS then writes on from a fresh row; a screen
// the game did not clear holds a failure, which a restart from the same
// disk meets again: it is blanked, so that the failure shows once.
void terminate(std::uint8_t) {
    give_back_break_vector();
    if (QBD_DOS_STACK_REPORT) report_stack();
    static constexpr std::string_view ended =
        "The game has ended. Press a key to start the PC again, or switch it off.";
    if (!screen_cleared) write_stream(1, "\r\n", 2);
    write_stream(1, ended.data(), static_cast<std::uint16_t>(ended.size()));
    while (take_waiting_key()) {
    }
    while (!take_waiting_key()) halt();
    if (screen_cleared) {
        write_stream(1, "\r\n", 2);
    } else {
        console::scroll_window_up(0x07, 0, 0, console::screen_rows - 1,
                                  console::screen_columns - 1);
        move_cursor_home();
    }
    asm volatile("int $0x19");
    __builtin_unreachable();
}

}  // namespace bios
