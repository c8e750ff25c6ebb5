// The terminal's description as terminfo gives it: the one place that speaks
// terminfo, so that the macros of <term.h> (columns, lines, back_tab, ...)
// meet no other name of the terminal side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/unix/capabilities.h"
#include "console/unix/key_decoder.h"

namespace console::terminal {

// What load_terminfo found, as setupterm tells it.
enum class TerminfoLoad : std::uint8_t {
    loaded,
    not_set,      // TERM is unset or empty
    unknown,      // no description of that name (or none could be read)
    hardcopy,     // a printing terminal: no screen to hold the game
    no_database,  // no terminfo database at all
};

// Reads the description of the terminal on standard output, as TERM names
// it. Anything but loaded keeps nothing.
[[nodiscard]] TerminfoLoad load_terminfo();

// Lets the description go. Safe when none is loaded.
void unload_terminfo();

// Forgets every string copied so far, so that a fresh load starts with all
// the room: call before reading the capabilities of a new description.
void forget_terminfo_strings();

// A string capability, copied without its padding marks; nullptr when the
// terminal lacks it, when it is empty, or when the copy would not fit (cut,
// it would send half a sequence).
const char* terminfo_string(const char* name);

// A numeric capability (tigetnum): below 0 when the terminal lacks it.
std::int32_t terminfo_number(const char* name);

// The capability with one or two numbers filled in; "" when it is nullptr or
// the result does not fit. Every parameter is passed, so the expansion never
// reads past what it was given. Valid until the next call.
std::string_view expand_capability(const char* format, std::int32_t first, std::int32_t second);

// What the presenter and the cursor moves use of the description; utf8 is
// left to the caller, which knows the locale.
TerminalCapabilities read_presenter_capabilities();

// The terminal's own strings for the keys that key_map names: how many were
// written into into, which holds one for each row of key_map.
std::size_t read_key_strings(std::span<TerminfoKey> into);

}  // namespace console::terminal
