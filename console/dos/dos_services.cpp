// The PC services that are DOS's on top of the BIOS layer: the timer as DOS
// keeps it from midnight, DOS's time of day, the break vectors, the refusal
// of a screen in another mode, and the end that gives DOS its prompt back.
#include <cstdint>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/dos/dos_machine.h"

namespace console {

// DOS sets the BIOS's count to the time of day at boot and at midnight.
std::uint32_t read_tick_count() {
    return bios::timer_ticks();
}

TimeOfDay read_time_of_day() {
    bios::Registers r;
    r.ax = 0x2C00;
    dos::call_dos(r);
    return TimeOfDay{bios::high_byte(r.cx), bios::low_byte(r.cx), bios::high_byte(r.dx),
                     bios::low_byte(r.dx)};
}

void install_break_handlers() {
    dos::take_break_vectors();
}

std::int32_t start_console(const ConsoleStart&, const char*& error_text) {
    if (bios::start_screen()) return console_started;
    // MODE CO80 cannot help a monochrome or Hercules card, so no advice
    // beyond what the game needs.
    error_text = "the game needs a colour adapter in 80x25 text mode";
    return console_no_screen;
}

// DOS's prompt comes back where the cursor stood, which the game never moved.
void leave_console(std::string_view report) {
    bios::restore_screen();
    if (!report.empty())
        bios::write_stream(1, report.data(), static_cast<std::uint16_t>(report.size()));
    dos::give_back_break_vectors();
}

}  // namespace console
