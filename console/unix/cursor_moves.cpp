/*
 * Prices each way to reach a cell in output bytes and sends the way that was chosen. All prices
 * come from one file-wide copy of the terminal's capabilities and from tables of expanded lengths,
 * so cursor_moves_setup has to run before anything else here. cheapest_move only plans, and
 * put_move then sends the plan and records the new position, so both must be given the same cursor
 * and target. advance_cursor keeps that position true after glyphs are written, and what it marks
 * unknown limits the next plan.
 */
#include "console/unix/cursor_moves.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "console/unix/capability_text.h"

namespace console::terminal {

namespace {

TerminalCapabilities terminal{};

constexpr std::size_t unusable = std::numeric_limits<std::uint16_t>::max();

// What a fixed move costs: its bytes, or more than any move where it is absent.
std::size_t cost_of(const char* capability) {
    return capability != nullptr ? length_of(capability) : unusable;
}

// Lengths of the parameterized moves, expanded once each and kept.
std::array<std::uint16_t, screen_cells> address_length{};
// Indexed by target or by distance. The extra entry is needed because the cursor can stand one
// past the screen: at column 80 of a wider window, going back to column 0 is a distance of 80.
std::array<std::uint16_t, screen_columns + 1> column_length{}, right_length{}, left_length{};
std::array<std::uint16_t, screen_rows + 1> row_length{}, down_length{}, up_length{};

// A slot stands for one capability with fixed arguments, as nothing in it tells which ones it was
// filled for. Zero means not expanded yet, so a missing or empty expansion is stored as unusable
// and is not tried again.
std::size_t cached_length(std::uint16_t& slot, const char* capability, std::int32_t first,
                          std::int32_t second) {
    if (slot == 0) {
        const std::size_t length =
            capability != nullptr ? terminal.expand(capability, first, second).size() : 0;
        // A real length is capped one below unusable, so it still fits 16 bits and cannot be taken
        // for a missing move.
        slot = static_cast<std::uint16_t>(length == 0 ? unusable : std::min(length, unusable - 1));
    }
    return slot;
}

struct Choice {
    std::size_t cost;
    Step step;
};

// On a tie the earlier choice wins. The starting cost lies above what a single unusable move
// costs, so the callers here get back a real choice, whose high cost then loses to the cursor
// address.
Choice cheapest(std::initializer_list<Choice> choices) {
    Choice best{unusable * 4, Step::none};
    for (const Choice& choice : choices)
        if (choice.cost < best.cost) best = choice;
    return best;
}

Choice vertical_move(std::int32_t from, std::int32_t to) {
    if (from == to) return {0, Step::none};
    const auto distance = static_cast<std::size_t>(to > from ? to - from : from - to);
    const char* one = to > from ? terminal.down_one : terminal.up_one;
    const char* many = to > from ? terminal.down_many : terminal.up_many;
    auto& lengths = to > from ? down_length : up_length;
    // With a one-byte down_one and a four-byte parameterized move, 3 rows down cost 3 against 4
    // and are repeated, while 5 rows cost 5 against 4 and take the parameter.
    return cheapest(
        {{distance * cost_of(one), Step::repeat},
         {cached_length(lengths[distance], many, static_cast<std::int32_t>(distance), 0),
          Step::parameter},
         {cached_length(row_length[static_cast<std::size_t>(to)], terminal.to_row, to, 0),
          Step::absolute}});
}

Choice horizontal_move(bool from_known, std::int32_t from, std::int32_t to) {
    const Choice absolute{
        cached_length(column_length[static_cast<std::size_t>(to)], terminal.to_column, to, 0),
        Step::absolute};
    // Without a known column, from means nothing, and even from == to proves nothing.
    if (!from_known) return absolute;
    if (from == to) return {0, Step::none};
    const auto distance = static_cast<std::size_t>(to > from ? to - from : from - to);
    const char* one = to > from ? terminal.right_one : terminal.left_one;
    const char* many = to > from ? terminal.right_many : terminal.left_many;
    auto& lengths = to > from ? right_length : left_length;
    return cheapest(
        {{distance * cost_of(one), Step::repeat},
         {cached_length(lengths[distance], many, static_cast<std::int32_t>(distance), 0),
          Step::parameter},
         absolute});
}

using Sink = void (*)(std::string_view);

void put_step(Sink put, Step step, std::int32_t distance, const char* one, const char* many,
              const char* absolute, std::int32_t target) {
    switch (step) {
        case Step::none:
            break;
        case Step::repeat:
            for (std::int32_t i = 0; i < distance; ++i) put(one);
            break;
        case Step::parameter:
            put(terminal.expand(many, distance, 0));
            break;
        case Step::absolute:
            put(terminal.expand(absolute, target, 0));
            break;
    }
}

}  // namespace

void cursor_moves_setup(const TerminalCapabilities& capabilities) {
    terminal = capabilities;
    address_length.fill(0);
    for (auto* lengths : {&column_length, &right_length, &left_length}) lengths->fill(0);
    for (auto* lengths : {&row_length, &down_length, &up_length}) lengths->fill(0);
}

CursorMove cheapest_move(const CursorPosition& cursor, std::int32_t row, std::int32_t column) {
    CursorMove best;
    // One slot per cell, row by row: row 2, column 5 is slot 165.
    best.cost =
        cached_length(address_length[static_cast<std::size_t>(row * screen_columns + column)],
                      terminal.move_to, row, column);
    best.address = true;
    if (!cursor.row_known) return best;
    const Choice vertical = vertical_move(cursor.row, row);
    const Choice across = horizontal_move(cursor.column_known, cursor.column, column);
    // Strictly less, so a tie keeps the cursor address, which does not depend on where the cursor
    // was.
    if (vertical.cost + across.cost < best.cost)
        best = {vertical.cost + across.cost, false, false, vertical.step, across.step};
    if (terminal.line_start != nullptr) {
        // After the carriage return the column is 0 whatever it was before, so relative moves can
        // be used even when the column was unknown.
        const Choice from_start = horizontal_move(true, 0, column);
        const std::size_t cost = cost_of(terminal.line_start) + vertical.cost + from_start.cost;
        if (cost < best.cost) best = {cost, false, true, vertical.step, from_start.step};
    }
    return best;
}

void put_move(const CursorMove& move, CursorPosition& cursor, std::int32_t row, std::int32_t column,
              void (*put)(std::string_view)) {
    if (move.address) {
        put(terminal.expand(terminal.move_to, row, column));
    } else {
        if (move.carriage_return) {
            put(terminal.line_start);
            // The horizontal distance below is measured from cursor.column, so it must already be
            // 0 here, as it was when the move was priced.
            cursor.column = 0;
            cursor.column_known = true;
        }
        const bool down = row > cursor.row;
        put_step(put, move.vertical, down ? row - cursor.row : cursor.row - row,
                 down ? terminal.down_one : terminal.up_one,
                 down ? terminal.down_many : terminal.up_many, terminal.to_row, row);
        const bool right = column > cursor.column;
        put_step(put, move.horizontal, right ? column - cursor.column : cursor.column - column,
                 right ? terminal.right_one : terminal.left_one,
                 right ? terminal.right_many : terminal.left_many, terminal.to_column, column);
    }
    cursor = {true, true, row, column};
}

void advance_cursor(CursorPosition& cursor, std::int32_t count, const TerminalWindow& window) {
    cursor.column += count;
    if (cursor.column < window.columns) return;
    switch (window.wrap) {
        case Wrap::stays:
            cursor.column = window.columns - 1;
            break;
        case Wrap::deferred:
            // The row stays known, so the next move may still use a vertical step, with an
            // absolute column or a carriage return.
            cursor.column_known = false;
            break;
        case Wrap::immediate:
            // Right for a run that ends exactly in the last column; glyphs beyond it are not
            // carried over into the new row.
            cursor.column = 0;
            ++cursor.row;
            break;
    }
}

}  // namespace console::terminal
