// Brings a terminal up to date with the 2000 cells: only the cells that look
// different, with the cheapest cursor moves and colour changes the terminal's
// own description offers, in one write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/facts/video_cells.h"
#include "console/unix/capabilities.h"

namespace console::terminal {

// Takes the terminal's capabilities, where frames go, the keys line the
// screen's edge names and the quit hint below the small-window notice
// (static texts, or empty for none). The terminal's contents count as
// unknown and its cursor as hidden.
void presenter_setup(const TerminalCapabilities& capabilities, OutputSink sink,
                     std::string_view keys_line = {}, std::string_view quit_hint = {});

// The terminal's size now, measured when the terminal itself reported it
// (else assumed). Any change repaints everything at the next frame; below
// 80x25 a notice asks for a larger window instead. Only a measured size
// larger than 80x25 gets the screen's edge drawn outside the 80x25 cells.
void presenter_resize(std::int32_t width, std::int32_t height, bool measured = true);

// The terminal's contents are unknown (first paint, after a resume): the next
// frame repaints everything. cursor_shown_now: how the cursor stands now.
void presenter_forget(bool cursor_shown_now);

// Brings the terminal up to date with the 4000 bytes of video memory and the
// cursor's visibility (a shown cursor rests on the top-left cell). Writes one
// frame to the sink when anything differs, nothing otherwise. The cursor
// moves as the terminal's margins move it (am, xenl); where the last column
// wraps at once, the bottom-right cell is painted by inserting it, since
// writing it would scroll, and left alone where the terminal cannot insert.
void present_screen(std::span<const std::uint8_t, video_bytes> video, bool show_cursor_wanted);

// The terminal is smaller than 80x25: frames show small_window_notice.
bool presenter_too_small();

}  // namespace console::terminal
