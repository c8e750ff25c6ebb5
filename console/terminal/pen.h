// How a cell looks on a terminal, and the fewest colour changes that bring
// the terminal's pen there, with the colours its description offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/terminal/capabilities.h"

namespace console::terminal {

// How a cell looks: a blank shows only its background.
struct Look {
    std::uint8_t fg;
    std::uint8_t bg;
    bool bold;
    bool blank;
};

// The terminal's pen as far as we know it.
struct Pen {
    bool fg_known;
    bool bg_known;
    std::uint8_t fg;
    std::uint8_t bg;
    bool bold;
};

// Takes the terminal's colour capabilities. Colours are used only where
// each of the 32 sequences expands whole from one pair: setaf and setab,
// else setf and setb; a sequence too long to keep counts as absent.
void pen_setup(const TerminalCapabilities& capabilities);

// The look of a PC cell. The bright half shows as bright colours where the
// terminal has 16, else as bold where it can end bold again (sgr0).
Look look_of(std::uint8_t character, std::uint8_t attribute);

// Brings pen to look and returns the bytes that takes, sending them through
// put unless it is null. Without colours it sends nothing.
std::size_t switch_pen(Pen& pen, Look look, void (*put)(std::string_view));

}  // namespace console::terminal
