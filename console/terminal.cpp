// Placeholder until the terminal side lands: everything stays headless.
#include "console/services_internal.h"

namespace console {

namespace detail {

bool terminal_active() { return false; }
void terminal_wait(std::int32_t) {}
void terminal_show_cursor(bool) {}
void terminal_wake_from_signal() {}
std::uint32_t terminal_ms_since_midnight() { return 0; }

}  // namespace detail

std::int32_t start_terminal(const char*& error_text) {
    error_text = "the terminal side is not built yet";
    return 1;
}

void stop_terminal() {}

}  // namespace console
