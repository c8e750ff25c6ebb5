#include "console/unix/presenter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/facts/glyphs.h"
#include "console/facts/small_window.h"
#include "console/unix/cursor_moves.h"
#include "console/unix/pen.h"
#include "console/unix/screen_edge.h"

namespace console::terminal {

namespace {

TerminalCapabilities terminal{};
OutputSink output_sink = nullptr;

// One frame goes out with one write; only a frame larger than this (every
// cell in a colour of its own) takes two.
std::array<char, 65536> frame{};
std::size_t frame_size = 0;

void flush_frame() {
    if (frame_size == 0) return;
    output_sink(std::span<const char>(frame.data(), frame_size));
    frame_size = 0;
}

void put(std::string_view bytes) {
    if (frame_size + bytes.size() > frame.size()) flush_frame();
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(frame_size));
    frame_size += bytes.size();
}

void put_capability(const char* capability) {
    if (capability != nullptr) put(capability);
}

// What the terminal shows in each of the 80x25 cells, as far as we know.
struct ShownCell {
    std::uint8_t character;
    std::uint8_t attribute;
    bool known;
};
std::array<ShownCell, screen_cells> shown{};
bool repaint_all = true;

// The video memory as the last frame left it. While it is valid and the
// terminal was not repainted, each cell the terminal shows looks as it does
// there, so a row whose bytes are still those needs no look: most frames
// change a row or two.
std::array<std::uint8_t, video_bytes> presented{};
bool presented_valid = false;

constexpr std::size_t row_bytes = video_bytes / screen_rows;

bool row_unchanged(std::span<const std::uint8_t, video_bytes> video, std::int32_t row) {
    const auto start = static_cast<std::size_t>(row) * row_bytes;
    return presented_valid &&
           std::memcmp(video.data() + start, presented.data() + start, row_bytes) == 0;
}

TerminalWindow window{};
bool notice_up = false;
bool cursor_showing = false;

CursorPosition cursor{};

// The bytes that insert one blank at the cursor: ich1, or ich of 1.
std::array<char, 32> insert_blank{};
std::size_t insert_blank_length = 0;

Pen pen{};

// The screen's edge in a larger window is drawn once after each clear,
// since nothing else paints there.
bool edge_shown = false;       // since the terminal was last cleared
std::string_view edge_keys;    // the keys line below it
std::string_view notice_hint;  // below the small-window notice
bool size_measured = true;     // an assumed size may be larger than the terminal is

std::string_view glyph_of(std::uint8_t character) {
    static constexpr std::string_view blank = " ";
    if (is_blank_byte(character)) return blank;
    return glyph_text(terminal, character);
}

// A clear leaves blanks that look as the game's black ones: it paints the
// current background (bce), or there are no colours, so a blank is a blank.
bool clear_paints_black() {
    return terminal.clear_all != nullptr && (terminal.background_erase || !pen_shows_colours());
}

// Writing the bottom-right cell would scroll the whole screen up a line.
bool corner_scrolls() {
    return window.wrap == Wrap::immediate && window.columns == screen_columns &&
           window.rows == screen_rows;
}

bool looks_same(const ShownCell& now, std::uint8_t character, std::uint8_t attribute) {
    if (!now.known) return false;
    if (is_blank_byte(now.character) && is_blank_byte(character))
        return look_of(now.character, now.attribute).bg == look_of(character, attribute).bg;
    return now.character == character && now.attribute == attribute;
}

void paint_cell(std::span<const std::uint8_t, video_bytes> video, std::int32_t index) {
    const std::uint8_t character = cell_character(video, index);
    const std::uint8_t attribute = cell_attribute(video, index);
    switch_pen(pen, look_of(character, attribute), put);
    put(glyph_of(character));
    shown[static_cast<std::size_t>(index)] = {character, attribute, true};
    advance_cursor(cursor, 1, window);
}

// Whether a run of length cells of one ASCII character goes out shorter as
// the character and a repeat count; each length is expanded once (the count
// takes the same bytes whatever the character), as most runs are too short.
std::array<std::int8_t, screen_columns + 1> repeat_wins{};  // 0 unknown, 1 yes, -1 no

bool repeat_shorter(std::int32_t length) {
    std::int8_t& known = repeat_wins[static_cast<std::size_t>(length)];
    if (known == 0) {
        const std::size_t bytes = terminal.expand(terminal.repeat_glyph, 'x', length).size();
        known = bytes != 0 && static_cast<std::int32_t>(bytes) < length ? 1 : -1;
    }
    return known > 0;
}

/*
 * A run of one ASCII character in one colour along a row, all of it to be
 * painted (the separator line, a description blanked), goes out as the character and a repeat count
 * where the terminal can repeat, when that is shorter. Returns the cells painted, 0 when the run
 * was not worth it.
 */
std::int32_t repeat_run(std::span<const std::uint8_t, video_bytes> video, std::int32_t index) {
    if (terminal.repeat_glyph == nullptr) return 0;
    const std::uint8_t character = cell_character(video, index);
    const std::uint8_t attribute = cell_attribute(video, index);
    const std::string_view glyph = glyph_of(character);
    if (glyph.size() != 1 || static_cast<unsigned char>(glyph[0]) >= 0x7F) return 0;
    std::int32_t row_end = (index / screen_columns + 1) * screen_columns;
    if (row_end == screen_cells && corner_scrolls()) --row_end;
    std::int32_t end = index + 1;
    // Only cells that need painting: running on over cells the terminal
    // already shows would leave the cursor far from the next change.
    while (end < row_end && cell_character(video, end) == character &&
           cell_attribute(video, end) == attribute &&
           !looks_same(shown[static_cast<std::size_t>(end)], character, attribute))
        ++end;
    const std::int32_t length = end - index;
    if (!repeat_shorter(length)) return 0;
    const std::string_view bytes = terminal.expand(terminal.repeat_glyph, glyph[0], length);
    switch_pen(pen, look_of(character, attribute), put);
    put(bytes);
    for (std::int32_t at = index; at < end; ++at)
        shown[static_cast<std::size_t>(at)] = {character, attribute, true};
    advance_cursor(cursor, length, window);
    return length;
}

// Reprinting the few unchanged cells between the cursor and the next change
// is often shorter than any move.
constexpr std::int32_t longest_reprint = 8;

void go_to(std::span<const std::uint8_t, video_bytes> video, std::int32_t row,
           std::int32_t column) {
    if (cursor.row_known && cursor.column_known && cursor.row == row && cursor.column == column)
        return;
    const std::int32_t index = row * screen_columns + column;
    const Look target = look_of(cell_character(video, index), cell_attribute(video, index));
    const CursorMove move = cheapest_move(cursor, row, column);
    if (cursor.row_known && cursor.column_known && cursor.row == row && cursor.column < column &&
        column - cursor.column <= longest_reprint) {
        Pen trial = pen;
        std::size_t reprint = 0;
        for (std::int32_t at = row * screen_columns + cursor.column; at < index; ++at) {
            const std::uint8_t character = cell_character(video, at);
            reprint += switch_pen(trial, look_of(character, cell_attribute(video, at)), nullptr);
            reprint += glyph_of(character).size();
        }
        reprint += switch_pen(trial, target, nullptr);
        Pen unchanged = pen;
        if (reprint <= move.cost + switch_pen(unchanged, target, nullptr)) {
            for (std::int32_t at = row * screen_columns + cursor.column; at < index; ++at)
                paint_cell(video, at);
            return;
        }
    }
    put_move(move, cursor, row, column, put);
}

/*
 * Where writing the bottom-right cell would scroll, its glyph is written one
 * cell to the left, and the glyph of that cell inserted in front of it,
 * which pushes it into the corner without moving the cursor past it. A
 * terminal that cannot insert keeps whatever its corner shows.
 */
void paint_corner(std::span<const std::uint8_t, video_bytes> video) {
    constexpr std::int32_t corner = screen_cells - 1;
    const bool insert_mode = terminal.insert_on != nullptr && terminal.insert_off != nullptr;
    if (!insert_mode && insert_blank_length == 0) {
        shown[corner] = {cell_character(video, corner), cell_attribute(video, corner), true};
        return;
    }
    go_to(video, screen_rows - 1, screen_columns - 2);
    switch_pen(pen, look_of(cell_character(video, corner), cell_attribute(video, corner)), put);
    put(glyph_of(cell_character(video, corner)));
    cursor.column = screen_columns - 1;
    go_to(video, screen_rows - 1, screen_columns - 2);
    const std::uint8_t character = cell_character(video, corner - 1);
    const std::uint8_t attribute = cell_attribute(video, corner - 1);
    switch_pen(pen, look_of(character, attribute), put);
    if (insert_mode) {
        put(terminal.insert_on);
        put(glyph_of(character));
        put(terminal.insert_off);
    } else {
        put(std::string_view(insert_blank.data(), insert_blank_length));
        put(glyph_of(character));
    }
    cursor.column = screen_columns - 1;
    shown[corner - 1] = {character, attribute, true};
    shown[corner] = {cell_character(video, corner), cell_attribute(video, corner), true};
}

void clear_terminal() {
    switch_pen(pen, Look{0, 0, false, true}, put);
    put(terminal.clear_all);
    shown.fill({' ', 0, true});
    cursor = {true, true, 0, 0};
    edge_shown = false;
}

/*
 * A cleared screen, where clear paints the black background, is the cheaper
 * start when less would be sent after it than without it. What is sent is
 * reckoned as a cursor move for each run of cells to paint, plus the cells.
 * Rows the frame leaves as they were cost nothing without a clear; with one,
 * the reckoning stops as soon as it is the dearer.
 */
std::int32_t paint_cost(std::span<const std::uint8_t, video_bytes> video, std::int32_t row,
                        bool cleared) {
    constexpr std::int32_t move_cost = 6;
    std::int32_t cost = 0;
    bool in_run = false;
    for (std::int32_t index = row * screen_columns; index < (row + 1) * screen_columns; ++index) {
        const ShownCell before =
            cleared ? ShownCell{' ', 0, true} : shown[static_cast<std::size_t>(index)];
        const bool paint =
            !looks_same(before, cell_character(video, index), cell_attribute(video, index));
        if (paint) cost += in_run ? 1 : move_cost + 1;
        in_run = paint;
    }
    return cost;
}

bool worth_clearing(std::span<const std::uint8_t, video_bytes> video) {
    if (!clear_paints_black()) return false;
    std::int32_t without_clear = 0;
    for (std::int32_t row = 0; row < screen_rows; ++row)
        if (!row_unchanged(video, row)) without_clear += paint_cost(video, row, false);
    std::int32_t after_clear = static_cast<std::int32_t>(std::strlen(terminal.clear_all));
    for (std::int32_t row = 0; row < screen_rows && after_clear < without_clear; ++row)
        after_clear += paint_cost(video, row, true);
    return after_clear < without_clear;
}

void start_full_repaint() {
    put_capability(terminal.plain);
    pen = Pen{};
    edge_shown = false;
    if (clear_paints_black()) {
        clear_terminal();
    } else {
        // Without bce a clear leaves the terminal's own background, so every
        // cell is painted black explicitly.
        put_capability(terminal.clear_all);
        cursor = {terminal.clear_all != nullptr, terminal.clear_all != nullptr, 0, 0};
        shown.fill({' ', 0, false});
    }
    repaint_all = false;
}

void show_notice() {
    if (notice_up) return;
    put_capability(terminal.plain);
    if (terminal.clear_all != nullptr) {
        put(terminal.clear_all);
    } else {
        put(terminal.expand(terminal.move_to, 0, 0));
    }
    put(small_window_notice(window.columns, window.rows));
    if (terminal.line_start != nullptr && terminal.down_one != nullptr) {
        put(terminal.line_start);
        put(terminal.down_one);
    } else {
        put(terminal.expand(terminal.move_to, 1, 0));
    }
    put(notice_hint);
    pen = Pen{};
    cursor = CursorPosition{};
    notice_up = true;
    repaint_all = true;
    presented_valid = false;
    flush_frame();
}

}  // namespace

void presenter_setup(const TerminalCapabilities& capabilities, OutputSink sink,
                     std::string_view keys_line, std::string_view quit_hint) {
    terminal = capabilities;
    edge_keys = keys_line;
    notice_hint = quit_hint;
    output_sink = sink;
    cursor_moves_setup(capabilities);
    pen_setup(capabilities);
    window.wrap = !terminal.auto_margins   ? Wrap::stays
                  : terminal.deferred_wrap ? Wrap::deferred
                                           : Wrap::immediate;
    insert_blank_length = 0;
    const std::string_view blank = terminal.insert_one != nullptr ? terminal.insert_one
                                   : terminal.insert_many != nullptr
                                       ? terminal.expand(terminal.insert_many, 1, 0)
                                       : std::string_view{};
    if (blank.size() <= insert_blank.size()) {
        std::copy(blank.begin(), blank.end(), insert_blank.begin());
        insert_blank_length = blank.size();
    }
    frame_size = 0;
    notice_up = false;
    repeat_wins.fill(0);
    presenter_forget(false);
}

void presenter_resize(std::int32_t width, std::int32_t height, bool measured) {
    window.columns = width;
    window.rows = height;
    size_measured = measured;
    repaint_all = true;
    presented_valid = false;
    notice_up = false;
}

bool presenter_too_small() {
    return window.columns < screen_columns || window.rows < screen_rows;
}

void presenter_forget(bool cursor_visible) {
    repaint_all = true;
    presented_valid = false;
    cursor = CursorPosition{};
    pen = Pen{};
    cursor_showing = cursor_visible;
}

void present_screen(std::span<const std::uint8_t, video_bytes> video, bool cursor_visible) {
    if (presenter_too_small()) {
        show_notice();
        return;
    }
    if (!repaint_all && presented_valid && cursor_showing == cursor_visible &&
        std::equal(video.begin(), video.end(), presented.begin()))
        return;
    if (repaint_all) {
        start_full_repaint();
        presented_valid = false;
    } else if (worth_clearing(video)) {
        clear_terminal();
        presented_valid = false;
    }
    for (std::int32_t index = 0; index < screen_cells; ++index) {
        if (index % screen_columns == 0 && row_unchanged(video, index / screen_columns)) {
            index += screen_columns - 1;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(index);
        if (looks_same(shown[at], cell_character(video, index), cell_attribute(video, index)))
            continue;
        if (index == screen_cells - 1 && corner_scrolls()) {
            paint_corner(video);
            continue;
        }
        go_to(video, index / screen_columns, index % screen_columns);
        const std::int32_t repeated = repeat_run(video, index);
        if (repeated > 0) {
            index += repeated - 1;
            continue;
        }
        paint_cell(video, index);
    }
    if (terminal.clear_all != nullptr && !edge_shown && size_measured)
        edge_shown = put_screen_edge(terminal, window, edge_keys, pen, cursor, put);
    std::copy(video.begin(), video.end(), presented.begin());
    presented_valid = true;
    if (cursor_visible) go_to(video, 0, 0);
    if (cursor_showing != cursor_visible) {
        put_capability(cursor_visible ? terminal.show_cursor : terminal.hide_cursor);
        cursor_showing = cursor_visible;
    }
    flush_frame();
}

}  // namespace console::terminal
