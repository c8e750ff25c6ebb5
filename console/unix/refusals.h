// Why the terminal cannot be used, in the one line the game prints: each
// refusal named by its real cause.
#pragma once

#include <cstdint>

#include "console/unix/terminfo.h"

namespace console::terminal {

// For a status of install_terminal_guard other than guard_installed.
const char* guard_refusal(std::int32_t guard_status);

// For a load_terminfo that found no description it can use.
const char* terminfo_refusal(TerminfoLoad load);

}  // namespace console::terminal
