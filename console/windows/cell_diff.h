// Which cells of the console must be written to bring it up to date with the
// 4000 bytes of video memory: a few rectangles, one console write each. Plain
// C++, so it is tested without a console.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/facts/video_cells.h"

namespace console::windows {

// A block of cells, edges included, as the console's SMALL_RECT has them.
struct CellRectangle {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    bool operator==(const CellRectangle&) const = default;
};

inline constexpr std::int32_t most_rectangles = 4;

// What one console write costs beyond its cells, counted in cells: two
// changes farther apart than this go out as two writes.
inline constexpr std::int32_t write_cost_in_cells = 80;

struct CellDiff {
    std::array<CellRectangle, most_rectangles> rectangles{};
    std::int32_t count = 0;  // 0: nothing changed
    std::int32_t cells = 0;  // cells inside the rectangles, changed or not
};

// Every cell whose character or attribute byte differs between shown and
// video lies in exactly one of the rectangles, which do not overlap and come
// top to bottom. Changes on neighbouring rows share a rectangle unless the
// cells it would add cost more than a write; at most most_rectangles.
CellDiff diff_cells(std::span<const std::uint8_t, video_bytes> shown,
                    std::span<const std::uint8_t, video_bytes> video);

// The whole screen as one rectangle, for a repaint.
CellDiff whole_screen();

}  // namespace console::windows
