// What the terminal's description offers the presenter and the cursor moves,
// and how the PC colours map onto a terminal's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/facts/glyphs.h"

namespace console::terminal {

// PC colours count blue, green, red from the low bit up; terminal colours
// count red, green, blue. So blue and red swap places, and PC brown (6) is
// the terminal's dark yellow (3).
inline constexpr auto terminal_colour = std::to_array<std::uint8_t>({
    0, 4, 2, 6, 1, 5, 3, 7,        // black blue green cyan red magenta brown grey
    8, 12, 10, 14, 9, 13, 11, 15,  // the same, bright
});
static_assert(terminal_colour.size() == 16, "one entry per PC colour");

// A capability with one or two numbers filled in (tiparm); "" when it fails.
using ExpandCapability = std::string_view (*)(const char* capability, std::int32_t first,
                                              std::int32_t second);

// Takes one frame of output.
using OutputSink = void (*)(std::span<const char> bytes);

// What the presenter uses of the terminal, by terminfo name; nullptr where
// the terminal lacks it.
struct TerminalCapabilities {
    const char* clear_all = nullptr;        // clear: blank screen, cursor home
    const char* move_to = nullptr;          // cup (row, column), required
    const char* go_home = nullptr;          // home
    const char* to_column = nullptr;        // hpa
    const char* to_row = nullptr;           // vpa
    const char* line_start = nullptr;       // cr
    const char* down_one = nullptr;         // cud1
    const char* up_one = nullptr;           // cuu1
    const char* left_one = nullptr;         // cub1
    const char* right_one = nullptr;        // cuf1
    const char* down_many = nullptr;        // cud
    const char* up_many = nullptr;          // cuu
    const char* left_many = nullptr;        // cub
    const char* right_many = nullptr;       // cuf
    const char* repeat_glyph = nullptr;     // rep (character, count)
    const char* plain = nullptr;            // sgr0
    const char* bold_on = nullptr;          // bold
    const char* ansi_foreground = nullptr;  // setaf, ANSI colour order
    const char* ansi_background = nullptr;  // setab
    const char* pc_foreground = nullptr;    // setf, the PC's own colour order
    const char* pc_background = nullptr;    // setb
    const char* hide_cursor = nullptr;      // civis
    const char* show_cursor = nullptr;      // cnorm
    const char* insert_on = nullptr;        // smir, with rmir: insert mode
    const char* insert_off = nullptr;       // rmir
    const char* insert_one = nullptr;       // ich1: insert one blank
    const char* insert_many = nullptr;      // ich (count)
    std::int32_t colour_count = 0;          // colors: 16 or more shows bright colours
    bool direct_colour = false;             // setaf and setab take 0xRRGGBB (colors past 256)
    bool says_24bit = false;                // direct colours, or RGB or Tc: takes 24-bit SGR
    bool exact_colours = false;             // paint in the VGA colours themselves
    bool background_erase = false;          // bce: clear paints the current background
    bool auto_margins = false;              // am: the last column wraps to the next line
    bool deferred_wrap = false;             // xenl: ... only once the next character comes
    bool utf8 = false;                      // glyphs as UTF-8, else ASCII stand-ins
    ExpandCapability expand = nullptr;
};

// What the terminal shows for a CP437 byte: its glyph in UTF-8, or the ASCII
// stand-in.
inline std::string_view glyph_text(const TerminalCapabilities& terminal, std::uint8_t character) {
    return terminal.utf8 ? cp437_utf8(character) : cp437_ascii_text(character);
}

}  // namespace console::terminal
