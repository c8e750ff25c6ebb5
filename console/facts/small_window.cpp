// The small-window notice, the same on every host.
#include "console/facts/small_window.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/facts/video_cells.h"

namespace console {

namespace {

// Static storage keeps the returned view valid after the call. Even two 11-character numbers make
// only 70 characters, so text and NUL fit.
std::array<char, 80> notice{};

}  // namespace

std::string_view small_window_notice(std::int32_t columns, std::int32_t rows) {
    const int length = std::snprintf(
        notice.data(), notice.size(), "This window is %dx%d; the game needs at least %dx%d.",
        static_cast<int>(columns), static_cast<int>(rows), static_cast<int>(screen_columns),
        static_cast<int>(screen_rows));
    // A negative result from snprintf becomes an empty view instead of a huge size.
    return {notice.data(), static_cast<std::size_t>(std::max(length, 0))};
}

}  // namespace console
