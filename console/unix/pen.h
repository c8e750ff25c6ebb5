// How a cell looks on a terminal, and the fewest colour changes that bring
// the terminal's pen there, with the colours its description offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/facts/colour_choice.h"
#include "console/unix/capabilities.h"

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

// Whether to paint in the VGA colours: as chosen, else as qbd_colours (the
// QBD_COLOURS variable) names, "pc" or "terminal", else where the terminal
// says it takes 24-bit colour: colorterm (COLORTERM) "truecolor" or "24bit",
// or says_24bit from its description. Either text may be nullptr.
bool wants_exact_colours(ColourChoice chosen, const char* qbd_colours, const char* colorterm,
                         bool says_24bit);

// Whether COLORTERM speaks for the terminal that term (TERM) names, whose
// description has colour_count colours. The terminals that set COLORTERM
// describe themselves with 256 colours or more (xterm-256color); a program
// between them and the game passes it on under an entry of its own. GNU
// screen's entries ("screen", "screen-256color", "screen.xterm-256color")
// show no 24-bit colour, whatever they are run in; an entry of fewer than
// 256 colours (linux, xterm-16color) has its own colours. term may be
// nullptr.
bool colorterm_speaks_for(const char* term, std::int32_t colour_count);

// Takes the terminal's colour capabilities. With exact_colours every PC
// colour goes out as its VGA colour: through setaf and setab where they take
// 0xRRGGBB and show that colour, else as a 24-bit SGR. Otherwise colours are
// used only where each of the 32 sequences expands whole from one pair:
// setaf and setab, else setf and setb; a sequence too long to keep counts as
// absent. Where setaf takes 0xRRGGBB only its first 8 colours are palette
// colours, and the bright half shows as bold.
void pen_setup(const TerminalCapabilities& capabilities);

// Whether the pen shows colours at all. Without them every blank looks the
// same, so a cleared screen is as good as one painted black.
bool pen_shows_colours();

// The look of a PC cell. The bright half shows as bright colours where the
// terminal has 16 or paints in exact colours, else as bold where it can end
// bold again (sgr0). Without colours every look is black on black, a blank
// or not.
Look look_of(std::uint8_t character, std::uint8_t attribute);

// Brings pen to look and returns the bytes that takes, sending them through
// put unless it is null. Without colours it sends nothing.
std::size_t switch_pen(Pen& pen, Look look, void (*put)(std::string_view));

}  // namespace console::terminal
