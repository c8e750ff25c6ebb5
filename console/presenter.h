// Brings a terminal up to date with the 2000 cells: only the cells that look
// different, with the cheapest cursor moves and colour changes the terminal's
// own description offers, in one write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/pc_services.h"

namespace console {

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
    const char* repeat_glyph = nullptr;      // rep (character, count)
    const char* plain = nullptr;            // sgr0
    const char* bold_on = nullptr;          // bold
    const char* ansi_foreground = nullptr;  // setaf, ANSI colour order
    const char* ansi_background = nullptr;  // setab
    const char* pc_foreground = nullptr;    // setf, the PC's own colour order
    const char* pc_background = nullptr;    // setb
    const char* hide_cursor = nullptr;      // civis
    const char* show_cursor = nullptr;      // cnorm
    std::int32_t colour_count = 0;          // colors: 16 or more shows bright colours
    bool background_erase = false;          // bce: clear paints the current background
    bool utf8 = false;                      // glyphs as UTF-8, else ASCII stand-ins
    ExpandCapability expand = nullptr;
};

// Takes the terminal's capabilities and where frames go. The terminal's
// contents count as unknown and its cursor as hidden.
void presenter_setup(const TerminalCapabilities& capabilities, OutputSink sink);

// The terminal's size now. Any change repaints everything at the next frame;
// below 80x25 a notice asks for a larger window instead.
void presenter_resize(std::int32_t width, std::int32_t height);

// The terminal's contents are unknown (first paint, after a resume): the next
// frame repaints everything. cursor_shown_now: how the cursor stands now.
void presenter_forget(bool cursor_shown_now);

// Brings the terminal up to date with the 4000 bytes of video memory and the
// cursor's visibility (a shown cursor rests on the top-left cell). Writes one
// frame to the sink when anything differs, nothing otherwise.
void present_screen(std::span<const std::uint8_t, video_bytes> video, bool show_cursor_wanted);

// The notice shown while the terminal is smaller than 80x25.
inline constexpr std::string_view small_terminal_notice =
    "Please make this window at least 80 columns by 25 rows.";

}  // namespace console
