/*
 * Compares two copies of video memory and reduces their differences to a few rectangles. Each row
 * with changes becomes a band one row high, then join_bands merges bands until no join pays and
 * few enough are left. The bands stay in order from top to bottom throughout, so entries next to
 * each other in the array are neighbours on the screen.
 */
#include "console/windows/cell_diff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace console::windows {

namespace {

// The changed columns of one row: first..last, or first > last when none.
struct RowSpan {
    std::int32_t first;
    std::int32_t last;
};

// A band of rows top..bottom and the columns left..right their changes span.
struct Band {
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t left;
    std::int32_t right;
};

std::int32_t area(const Band& band) {
    // Edges are inclusive: rows 3 to 4 by columns 10 to 19 make 2 * 10 = 20 cells.
    return (band.bottom - band.top + 1) * (band.right - band.left + 1);
}

Band joined(const Band& upper, const Band& lower) {
    return {upper.top, lower.bottom, std::min(upper.left, lower.left),
            std::max(upper.right, lower.right)};
}

// What joining two neighbouring bands saves: a write, less the unchanged
// cells the joined rectangle sends along.
std::int32_t saving(const Band& upper, const Band& lower) {
    // Single cells in column 5 of rows 0 and 2 save 1 + 1 + 80 - 3 = 79. One in column 0 and one
    // in column 79 of the next row give 82 - 160 = -78, a loss.
    return area(upper) + area(lower) + write_cost_in_cells - area(joined(upper, lower));
}

RowSpan changed_columns(std::span<const std::uint8_t, video_bytes> shown,
                        std::span<const std::uint8_t, video_bytes> video, std::int32_t row) {
    // An empty span: any changed column is below 80, so the first one found replaces it, and -1
    // stays smaller when there is none.
    RowSpan span{screen_columns, -1};
    for (std::int32_t column = 0; column < screen_columns; ++column) {
        const std::int32_t index = row * screen_columns + column;
        if (cell_character(shown, index) == cell_character(video, index) &&
            cell_attribute(shown, index) == cell_attribute(video, index))
            continue;
        span.first = std::min(span.first, column);
        span.last = column;
    }
    return span;
}

// Joins the neighbouring pair that saves most, while a join saves anything
// or there are more bands than writes allowed.
std::int32_t join_bands(std::array<Band, screen_rows>& bands, std::int32_t count) {
    while (count > 1) {
        std::int32_t best = 0;
        for (std::int32_t i = 1; i + 1 < count; ++i)
            if (saving(bands[static_cast<std::size_t>(i)], bands[static_cast<std::size_t>(i + 1)]) >
                saving(bands[static_cast<std::size_t>(best)],
                       bands[static_cast<std::size_t>(best + 1)]))
                best = i;
        const auto b = static_cast<std::size_t>(best);
        // A saving of 0 still joins. A loss is accepted only while there are too many bands, and
        // then it is the smallest one on offer.
        if (saving(bands[b], bands[b + 1]) < 0 && count <= most_rectangles) break;
        bands[b] = joined(bands[b], bands[b + 1]);
        // Closes the gap the join left: with count 5 and best 1, bands 3 and 4 move to 2 and 3.
        std::copy(bands.begin() + best + 2, bands.begin() + count, bands.begin() + best + 1);
        --count;
    }
    return count;
}

}  // namespace

CellDiff diff_cells(std::span<const std::uint8_t, video_bytes> shown,
                    std::span<const std::uint8_t, video_bytes> video) {
    std::array<Band, screen_rows> bands{};
    std::int32_t count = 0;
    for (std::int32_t row = 0; row < screen_rows; ++row) {
        const RowSpan span = changed_columns(shown, video, row);
        // Unchanged rows get no band, so neighbouring bands can lie rows apart; joining them takes
        // in the rows between.
        if (span.first <= span.last)
            bands[static_cast<std::size_t>(count++)] = {row, row, span.first, span.last};
    }
    // Must come before the rectangles are filled, since their array has room for only
    // most_rectangles.
    count = join_bands(bands, count);
    CellDiff diff;
    diff.count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        const Band& band = bands[static_cast<std::size_t>(i)];
        diff.rectangles[static_cast<std::size_t>(i)] = {
            static_cast<std::int16_t>(band.left), static_cast<std::int16_t>(band.top),
            static_cast<std::int16_t>(band.right), static_cast<std::int16_t>(band.bottom)};
        diff.cells += area(band);
    }
    return diff;
}

CellDiff whole_screen() {
    CellDiff diff;
    diff.rectangles[0] = {0, 0, screen_columns - 1, screen_rows - 1};
    diff.count = 1;
    diff.cells = screen_cells;
    return diff;
}

}  // namespace console::windows
