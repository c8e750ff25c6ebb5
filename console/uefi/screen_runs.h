// What must be written to bring the firmware's text console up to date with
// the 4000 bytes of video memory: runs of changed cells along a row, each of
// one attribute, so one cursor move, one attribute and one string each.
// Plain C++, tested on any machine.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/facts/video_cells.h"

namespace console::uefi {

// One run: where it starts, its EFI text attribute (the PC's foreground in
// bits 0-3, background in 4-6: UEFI's 16 colours are the PC's) and its
// text, NUL-terminated, in UCS-2.
struct CellRun {
    std::int32_t row;
    std::int32_t column;
    std::uint8_t attribute;
    std::int32_t length;
    std::array<char16_t, screen_columns + 1> text;
};

// The EFI attribute of a PC attribute byte: the blink bit has no place.
constexpr std::uint8_t efi_attribute(std::uint8_t pc_attribute) {
    return static_cast<std::uint8_t>(pc_attribute & 0x7F);
}

// What the console is given for each of the 256 bytes: the byte's glyph
// where the console can show it, else a stand-in (glyphs.h).
using GlyphTable = std::array<char16_t, 256>;

// The next run at or after cell from whose cells differ between shown and
// video, copying them into shown as it goes, its text from glyphs; false
// when none is left. Two
// blanks of one background look alike, whatever their foreground. The
// bottom-right cell is never written: writing it scrolls a UEFI console a
// line up, and the console has no way to put a character there without.
bool next_run(std::span<std::uint8_t, video_bytes> shown,
              std::span<const std::uint8_t, video_bytes> video, const GlyphTable& glyphs,
              std::int32_t& from, CellRun& run);

}  // namespace console::uefi
