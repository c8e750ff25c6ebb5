/*
 * Draws a border and a key line around the fixed screen, without touching the cells inside it. The
 * sizes decide which sides exist, then one helper places each piece, skipping the cursor address
 * when the tracked position already matches. Pen and cursor are the caller's, updated as output
 * goes.
 */
#include "console/unix/screen_edge.h"

#include <cstdint>
#include <string_view>

#include "console/facts/video_cells.h"

namespace console::terminal {

namespace {

constexpr std::uint8_t edge_attribute = 0x08;  // dark grey on black
constexpr std::uint8_t edge_down = 0xB3;       // the PC's line-drawing glyphs
constexpr std::uint8_t edge_across = 0xC4;
constexpr std::uint8_t edge_corner = 0xD9;

}  // namespace

bool put_screen_edge(const TerminalCapabilities& terminal, const TerminalWindow& window,
                     std::string_view keys, Pen& pen, CursorPosition& cursor,
                     void (*put)(std::string_view)) {
    const bool right = window.columns > screen_columns;
    const bool below = window.rows > screen_rows;
    if (!right && !below) return false;
    // Text at (row, column), outside the 80x25 cells, cells wide; never in
    // a bottom-right cell that scrolls when written.
    const auto put_at = [&](std::int32_t row, std::int32_t column, std::string_view text,
                            std::int32_t cells) {
        // In an 81x26 window the corner glyph falls on row 25, column 80, and is skipped.
        if (window.wrap == Wrap::immediate && row == window.rows - 1 &&
            column == window.columns - 1)
            return;
        // Going down, each row needs a move; going across, the advanced cursor can save it.
        if (!cursor.row_known || !cursor.column_known || cursor.row != row ||
            cursor.column != column)
            put(terminal.expand(terminal.move_to, row, column));
        put(text);
        cursor = {true, true, row, column};
        advance_cursor(cursor, cells, window);
    };
    // One switch serves lines and keys alike.
    switch_pen(pen, look_of(edge_down, edge_attribute), put);
    if (right)
        for (std::int32_t row = 0; row < screen_rows; ++row)
            put_at(row, screen_columns, glyph_text(terminal, edge_down), 1);
    if (below) {
        for (std::int32_t column = 0; column < screen_columns; ++column)
            put_at(screen_rows, column, glyph_text(terminal, edge_across), 1);
        if (right) put_at(screen_rows, screen_columns, glyph_text(terminal, edge_corner), 1);
    }
    // Row 25 holds the line, so keys need at least 27 rows.
    if (window.rows > screen_rows + 1 && !keys.empty())
        put_at(screen_rows + 1, 0, keys, static_cast<std::int32_t>(keys.size()));
    cursor = CursorPosition{};
    return true;
}

}  // namespace console::terminal
