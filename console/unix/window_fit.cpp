/*
 * Writes the resize requests into the caller's WindowFit, which must therefore outlive the use of
 * the returned pair.
 */
#include "console/unix/window_fit.h"

#include <algorithm>
#include <cstdio>

#include "console/facts/video_cells.h"

namespace console::terminal {

namespace {

template <std::size_t size>
void write_resize(std::array<char, size>& to, std::int32_t columns, std::int32_t rows) {
    std::snprintf(to.data(), to.size(), "\033[8;%d;%dt", static_cast<int>(rows),
                  static_cast<int>(columns));
}

}  // namespace

ModePair window_fit_pair(std::int32_t columns, std::int32_t rows, WindowFit& fit) {
    if (columns <= 0 || rows <= 0 || (columns >= screen_columns && rows >= screen_rows)) return {};
    // A 100x20 window gets 8;25;100 to grow, rows first, and 8;20;100 to go back.
    write_resize(fit.grow, std::max(columns, screen_columns), std::max(rows, screen_rows));
    write_resize(fit.back, columns, rows);
    return {fit.grow.data(), fit.back.data()};
}

}  // namespace console::terminal
