// The cheapest way to bring a terminal's cursor to a cell of the 80x25
// screen, among the moves its description offers: absolute or relative moves,
// carriage return and line feed; and where writing glyphs leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/facts/video_cells.h"
#include "console/unix/capabilities.h"

namespace console::terminal {

// Where the terminal's cursor stands, as far as we know.
struct CursorPosition {
    bool row_known = false;
    bool column_known = false;  // false while a wrap waits in the last column (xenl)
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// What writing the terminal's last column does to the cursor.
enum class Wrap : std::uint8_t {
    stays,      // no automatic margins: it stays in the last column
    deferred,   // xenl: it waits there and wraps when the next glyph comes
    immediate,  // it goes at once to the start of the next line
};

// The terminal's window, which may be larger than the 80x25 screen.
struct TerminalWindow {
    std::int32_t columns = screen_columns;
    std::int32_t rows = screen_rows;
    Wrap wrap = Wrap::deferred;
};

enum class Step : std::uint8_t { none, repeat, parameter, absolute };

// One move: the cursor address alone, or an optional carriage return, then a
// vertical and a horizontal step, each by repeating the one-cell move, by
// the parameterized move or to an absolute row or column.
struct CursorMove {
    std::size_t cost = 0;  // bytes
    bool address = false;
    bool carriage_return = false;
    Step vertical = Step::none;
    Step horizontal = Step::none;
};

// Takes the terminal's moves and forgets the lengths kept for another one.
void cursor_moves_setup(const TerminalCapabilities& capabilities);

// The shortest move from cursor to (row, column), 0-based within 80x25. An
// unknown row leaves only the cursor address; an unknown column rules out the
// relative horizontal moves.
CursorMove cheapest_move(const CursorPosition& cursor, std::int32_t row, std::int32_t column);

// Sends the bytes of move through put; cursor becomes (row, column).
void put_move(const CursorMove& move, CursorPosition& cursor, std::int32_t row, std::int32_t column,
              void (*put)(std::string_view));

// Moves cursor past count glyphs written from where it stands along its row,
// wrapping at the window's last column as the window does.
void advance_cursor(CursorPosition& cursor, std::int32_t count, const TerminalWindow& window);

}  // namespace console::terminal
