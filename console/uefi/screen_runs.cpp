/*
 * Compares the console's last known cells with video memory and hands out the differences one run
 * at a time. The caller starts from at cell 0 and calls next_run until it is false, writing out
 * each run, because shown already counts its cells as written.
 */
#include "console/uefi/screen_runs.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/facts/glyphs.h"

namespace console::uefi {

namespace {

// Compares what the eye would see: attributes 0x87 and 0x07 match because the blink bit is
// dropped, and for two blanks only the background bits, 0x70, count.
bool looks_same(std::span<const std::uint8_t, video_bytes> shown,
                std::span<const std::uint8_t, video_bytes> video, std::int32_t index) {
    const std::uint8_t was = cell_character(shown, index);
    const std::uint8_t now = cell_character(video, index);
    const std::uint8_t was_attribute = efi_attribute(cell_attribute(shown, index));
    const std::uint8_t now_attribute = efi_attribute(cell_attribute(video, index));
    if (is_blank_byte(was) && is_blank_byte(now))
        return (was_attribute & 0x70) == (now_attribute & 0x70);
    return was == now && was_attribute == now_attribute;
}

// A blank joins a run whose background it shares.
bool fits_run(std::uint8_t character, std::uint8_t attribute, std::uint8_t run_attribute) {
    if (is_blank_byte(character)) return (attribute & 0x70) == (run_attribute & 0x70);
    return attribute == run_attribute;
}

constexpr std::int32_t corner = screen_cells - 1;

}  // namespace

bool next_run(std::span<std::uint8_t, video_bytes> shown,
              std::span<const std::uint8_t, video_bytes> video, const GlyphTable& glyphs,
              std::int32_t& from, CellRun& run) {
    while (from < corner && looks_same(shown, video, from)) ++from;
    if (from >= corner) return false;
    run.row = from / screen_columns;
    run.column = from % screen_columns;
    run.attribute = efi_attribute(cell_attribute(video, from));
    run.length = 0;
    // A run stays in its row, and in the last row stops before the corner cell, so text always has
    // room for the NUL.
    const std::int32_t row_end = std::min((run.row + 1) * screen_columns, corner);
    // The first cell always passes, so a run has at least one cell. Each cell is compared before
    // shown is overwritten, or it would look unchanged.
    while (from < row_end && !looks_same(shown, video, from) &&
           fits_run(cell_character(video, from), efi_attribute(cell_attribute(video, from)),
                    run.attribute)) {
        const std::uint8_t character = cell_character(video, from);
        run.text[static_cast<std::size_t>(run.length++)] = glyphs[character];
        shown[character_byte(from)] = character;
        shown[attribute_byte(from)] = cell_attribute(video, from);
        ++from;
    }
    run.text[static_cast<std::size_t>(run.length)] = u'\0';
    return true;
}

}  // namespace console::uefi
