// The screen model of the presenter's tests: what each byte written to it
// does to the cells, the cursor and the modes.
#include "tests/support/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/face/text_screen.h"
#include "console/facts/glyphs.h"
#include "console/facts/vga_colours.h"
#include "console/headless/headless.h"

namespace screen_model {

namespace {

char expanded[32];  // fake_expand's result lives until its next call

}  // namespace

// Each capability is matched by name, and a name without a branch leaves the length 0, so the
// result is empty. Rows and columns come counted from 0 and go out from 1: cup with 2, 6 gives
// ESC[3;7H. The result points into the shared buffer, so it must be used or copied before the next
// call.
std::string_view fake_expand(const char* capability, std::int32_t first, std::int32_t second) {
    const std::string_view name = capability;
    int length = 0;
    if (name == "cup")
        length = std::snprintf(expanded, sizeof expanded, "\033[%d;%dH", first + 1, second + 1);
    if (name == "hpa") length = std::snprintf(expanded, sizeof expanded, "\033[%dG", first + 1);
    if (name == "vpa") length = std::snprintf(expanded, sizeof expanded, "\033[%dd", first + 1);
    if (name == "cuf") length = std::snprintf(expanded, sizeof expanded, "\033[%dC", first);
    if (name == "cub") length = std::snprintf(expanded, sizeof expanded, "\033[%dD", first);
    if (name == "cud") length = std::snprintf(expanded, sizeof expanded, "\033[%dB", first);
    if (name == "cuu") length = std::snprintf(expanded, sizeof expanded, "\033[%dA", first);
    if (name == "ich") length = std::snprintf(expanded, sizeof expanded, "\033[%d@", first);
    // The glyph itself is written once and the sequence repeats it, hence one less: 'x' with 5
    // gives x and ESC[4b. The count must be at least 2, since csi reads a repeat of 0 as 1.
    if (name == "rep")
        length = std::snprintf(expanded, sizeof expanded, "%c\033[%db", static_cast<char>(first),
                               second - 1);
    // Colours 0..7 become SGR 30..37 and 8..15 the bright 90..97, so 82 is 90 less 8: colour 9
    // gives 91. The background below does the same from 40 and 100.
    if (name == "setaf")
        length = std::snprintf(expanded, sizeof expanded, "\033[%dm",
                               first < 8 ? 30 + first : 82 + first);
    if (name == "setab")
        length = std::snprintf(expanded, sizeof expanded, "\033[%dm",
                               first < 8 ? 40 + first : 92 + first);
    return {expanded, static_cast<std::size_t>(length)};
}

// Entries that take numbers hold only a name, which must be one that fake_expand matches; the
// others hold the very bytes to send. The margin and wrap flags describe a Model with margins on
// and Wrap::deferred.
console::terminal::TerminalCapabilities xterm_like(int colours, bool bce) {
    console::terminal::TerminalCapabilities caps;
    caps.clear_all = "\033[H\033[2J";
    caps.move_to = "cup";
    caps.go_home = "\033[H";
    caps.to_column = "hpa";
    caps.to_row = "vpa";
    caps.line_start = "\r";
    caps.down_one = "\n";
    caps.up_one = "\033[A";
    caps.left_one = "\b";
    caps.right_one = "\033[C";
    caps.down_many = "cud";
    caps.up_many = "cuu";
    caps.left_many = "cub";
    caps.right_many = "cuf";
    caps.repeat_glyph = "rep";
    caps.plain = "\033[m";
    caps.bold_on = "\033[1m";
    caps.ansi_foreground = "setaf";
    caps.ansi_background = "setab";
    caps.hide_cursor = "\033[?25l";
    caps.show_cursor = "\033[?25h";
    caps.colour_count = colours;
    caps.background_erase = bce;
    caps.auto_margins = true;
    caps.deferred_wrap = true;
    caps.utf8 = true;
    caps.expand = fake_expand;
    return caps;
}

void Model::fail(const std::string& why) {
    // The first failure is kept, since later ones often only follow from it.
    if (failure.empty()) failure = why;
}

void Model::next_line() {
    column = 0;
    if (row < 24) {
        ++row;
    } else {
        // The cells are not moved up: a scroll is counted and reported as a failure, and the
        // cursor stays on row 24.
        ++scrolls;
        fail("scrolled");
    }
}

// Shifts the rest of the row right from the cursor, which stays where it is; what passes column 79
// is lost. The count is cut to the cells left in the row: 5 at column 78 becomes 2.
void Model::insert_blanks(int count) {
    const auto start = cells.begin() + row * 80 + column;
    const auto end = cells.begin() + row * 80 + 80;
    count = std::min(count, static_cast<int>(end - start));
    // Source and target overlap with the target further right, so the copy has to run from the end
    // backwards.
    std::move_backward(start, end - count, end);
    std::fill(start, start + count, Cell{" ", fg, bg, false});
}

void Model::print(std::string glyph) {
    last_glyph = glyph;
    // A glyph printed in column 79 leaves the cursor there, and only the next glyph wraps. This
    // has to come before the insertion and the store, so that both work on the new row.
    if (wrap_pending) {
        next_line();
        wrap_pending = false;
    }
    if (inserting) insert_blanks(1);
    cells[static_cast<std::size_t>(row * 80 + column)] = {glyph, fg, bg, bold};
    // In column 79 the outcome depends on the mode: a deferred wrap waits for the next glyph, an
    // immediate one moves on now, and with margins off the cursor stays and the next glyph
    // overwrites this cell.
    if (column < 79)
        ++column;
    else if (margins && wrap == Wrap::deferred)
        wrap_pending = true;
    else if (margins)
        next_line();
}

// Carries out one sequence, given what stands between ESC[ and its final byte. Numbers left out
// stay 0, and a leading ? is taken off before they are read.
void Model::csi(std::string_view parameters, char final) {
    int first = 0, second = 0;
    bool any = false;
    const bool private_mode = !parameters.empty() && parameters[0] == '?';
    std::sscanf(std::string(parameters.substr(private_mode ? 1 : 0)).c_str(), "%d;%d", &first,
                &second);
    any = !parameters.empty();
    // A count that is missing or 0 means 1, as terminals take it.
    const int count = any ? std::max(first, 1) : 1;
    // Cursor movements drop a pending wrap, while colours, modes, erasing, repeating and inserting
    // keep it. A repeat after a glyph in column 79 thus goes on in the next row.
    if (final != 'm' && final != 'l' && final != 'h' && final != 'J' && final != 'b' &&
        final != '@')
        wrap_pending = false;
    switch (final) {
        case 'H':
            // Without parameters this is the home position. A row given as 0 becomes -1 and is
            // caught by the check at the end, while a column of 0 or none means the first.
            row = (any ? first : 1) - 1;
            column = (second > 0 ? second : 1) - 1;
            break;
        case 'G':
            column = count - 1;
            break;
        case 'd':
            row = count - 1;
            break;
        case 'A':
            // Moves are not stopped at the screen's edge as a terminal would do, so that the check
            // after the switch can report one that goes too far.
            row -= count;
            break;
        case 'B':
            row += count;
            break;
        case 'C':
            column += count;
            break;
        case 'D':
            column -= count;
            break;
        case 'b':
            for (int i = 0; i < count; ++i) print(last_glyph);
            break;
        case 'J':
            // Clears the whole screen whatever the parameter and leaves the cursor alone, which is
            // why clear_all sends ESC[H first. The current background fills the cells only with
            // bce; otherwise they get the default, -1.
            for (Cell& cell : cells) cell = {" ", -1, bce ? bg : -1, false};
            break;
        case 'l':
        case 'h':
            // The ? matters: 25 and 7 count only with it and insert mode 4 only without. Other
            // modes are ignored without a failure.
            if (private_mode && first == 25) cursor_visible = final == 'h';
            if (private_mode && first == 7) margins = final == 'h';
            if (!private_mode && first == 4) inserting = final == 'h';
            break;
        case '@':
            insert_blanks(count);
            break;
        case 'm':
            sgr(parameters);
            break;
        default:
            fail("unknown sequence ending in " + std::string(1, final));
    }
    if (row < 0 || row > 24 || column < 0 || column > 79) fail("cursor left the screen");
}

namespace {

// There is always at least one part, and empty ones are kept: an empty text gives one empty part.
// That is how sgr takes the bare ESC[m as a 0. The parts are views into text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

int number(std::string_view text) {
    return text.empty() ? 0 : std::atoi(std::string(text).c_str());
}

// An extended colour from its fields after the 38 or 48: 5;n, or 2;R;G;B
// (with colons also 2::R:G:B, the colour space left empty); -2 when wrong.
int extended_colour(const std::vector<std::string_view>& fields, bool colons) {
    if (fields.size() == 2 && number(fields[0]) == 5) return number(fields[1]);
    // Index of the red field: 2 for the five fields of 2::R:G:B, else 1. The colon form without
    // the empty field, 2:R:G:B, is therefore taken as well.
    std::size_t first = colons && fields.size() == 5 ? 2 : 1;
    if (fields.size() != first + 3 || number(fields[0]) != 2) return -2;
    if (first == 2 && !fields[1].empty()) return -2;
    int rgb = 0;
    for (std::size_t i = first; i < first + 3; ++i) {
        const int component = number(fields[i]);
        if (component < 0 || component > 255) return -2;
        rgb = rgb << 8 | component;
    }
    // Marked with rgb_colour just as shown_colour marks an exact colour, so the two compare equal.
    // 255, 128, 0 packs to 0xFF8000 before the mark.
    return rgb_colour | rgb;
}

}  // namespace

void Model::sgr(std::string_view parameters) {
    const std::vector<std::string_view> list = split(parameters, ';');
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::vector<std::string_view> sub = split(list[i], ':');
        const int value = number(sub[0]);
        // With colons the whole colour sits in this one list entry, so nothing after it is used
        // up.
        if ((value == 38 || value == 48) && sub.size() > 1) {
            const int colour = extended_colour({sub.begin() + 1, sub.end()}, true);
            if (colour == -2) fail("a colour that is none");
            (value == 38 ? fg : bg) = colour;
            continue;
        }
        if (sub.size() > 1) fail("subparameters on SGR " + std::to_string(value));
        if (value == 38 || value == 48) {
            // Semicolons spread the colour over the following entries: two for 5;n, otherwise four
            // for 2;R;G;B. In 38;5;9 the index moves on by 2, so 5 and 9 are not read as
            // attributes of their own.
            const std::size_t count = i + 1 < list.size() && number(list[i + 1]) == 5 ? 2 : 4;
            if (i + count >= list.size()) {
                fail("a colour cut short");
                return;
            }
            const int colour =
                extended_colour({list.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 list.begin() + static_cast<std::ptrdiff_t>(i + count) + 1},
                                false);
            if (colour == -2) fail("a colour that is none");
            (value == 38 ? fg : bg) = colour;
            i += count;
        } else if (value == 0) {
            // Bold goes off only here; the numbers without a branch, 22 and 39 among them, are
            // failures.
            fg = bg = -1;
            bold = false;
        } else if (value == 1)
            bold = true;
        else if (value >= 30 && value <= 37)
            fg = value - 30;
        else if (value >= 40 && value <= 47)
            bg = value - 40;
        else if (value >= 90 && value <= 97)
            fg = value - 90 + 8;
        else if (value >= 100 && value <= 107)
            bg = value - 100 + 8;
        else
            fail("unknown colour");
    }
}

// Nothing of a half-read sequence or glyph is kept between calls, so each call must be given whole
// ones.
void Model::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                fail("bare ESC");
                continue;
            }
            // Parameters run up to the first byte in 0x40..0x7E, which is the final one. The
            // search starts after the [, itself in that range.
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end >= bytes.size()) {
                fail("cut-off sequence");
                return;
            }
            csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
            i = end;
        } else if (byte == '\r') {
            column = 0;
            wrap_pending = false;
        } else if (byte == '\n') {
            // A line feed only goes down: the column and a pending wrap stay as they are.
            if (row < 24)
                ++row;
            else
                fail("line feed on the last row");
        } else if (byte == '\b') {
            if (wrap_pending) fail("backspace while a wrap is pending");
            if (column > 0) --column;
        } else if (byte < 0x20 || byte == 0x7F) {
            fail("control byte " + std::to_string(byte) + " reached the terminal");
        } else {
            // The lead byte alone gives the length in UTF-8, so a glyph of several bytes fills one
            // cell: a heart, E2 99 A5, takes 3.
            std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            print(std::string(bytes.substr(i, length)));
            i += length - 1;
        }
    }
}

// How a PC colour shows: its VGA colour where the colours are exact, else
// the terminal's palette colour.
int shown_colour(int pc, bool exact) {
    const auto index = static_cast<std::size_t>(pc);
    return exact ? rgb_colour | static_cast<int>(console::vga_colour[index])
                 : console::terminal::terminal_colour[index];
}

// Compares the model with the headless screen in reading order and describes the first cell that
// differs, or returns an empty string. Without corner_too cell 1999, column 79 of row 24, is left
// out.
std::string first_difference(const Model& model, int colours, bool corner_too, bool exact) {
    for (std::int32_t i = 0; i < (corner_too ? 2000 : 1999); ++i) {
        const std::uint8_t character = console::headless_character(i);
        const std::uint8_t attribute = console::headless_attribute(i);
        const Model::Cell& cell = model.cells[static_cast<std::size_t>(i)];
        const bool blank = console::is_blank_byte(character);
        // The low four bits are the foreground and the high four the background: 0x1E is 14 on 1.
        int fg = attribute & 15;
        int bg = attribute >> 4;
        bool bold = false;
        // With fewer than 16 colours a bright foreground is expected as its dark one in bold, 14
        // as 6 with bold, and a bright background simply as the dark one.
        if (colours < 16 && !exact) {
            bold = fg >= 8;
            fg &= 7;
            bg &= 7;
        }
        // A blank cell is compared by glyph and background only, since its foreground and boldness
        // cannot be seen.
        const bool glyph_same = cell.glyph == (blank ? " " : console::cp437_utf8(character));
        // Without colours the terminal shows only the glyphs, in its own colours.
        const bool same =
            colours == 0 ? glyph_same && cell.fg == -1 && cell.bg == -1
                         : glyph_same && cell.bg == shown_colour(bg, exact) &&
                               (blank || (cell.fg == shown_colour(fg, exact) && cell.bold == bold));
        if (!same)
            return "cell " + std::to_string(i % 80) + "," + std::to_string(i / 80) + " shows '" +
                   cell.glyph + "' fg " + std::to_string(cell.fg) + " bg " +
                   std::to_string(cell.bg) + " for byte " + std::to_string(character) +
                   " attribute " + std::to_string(attribute);
    }
    return "";
}

void scribble(std::mt19937& random) {
    // One call in ten clears the screen, three print a text and six put single cells.
    const int kind = static_cast<int>(random() % 10);
    if (kind == 0) {
        console::clear_screen();
    } else if (kind < 4) {
        char text[80];
        const int length = 1 + static_cast<int>(random() % 79);
        // A third of the texts are one character over and over, as the
        // separator line and a blanked message line are.
        const bool run = random() % 3 == 0;
        // Any byte may come up, control codes included, which feed would report if they were sent
        // on raw.
        const char repeated = random() % 2 == 0 ? ' ' : static_cast<char>(random() % 256);
        for (int i = 0; i < length; ++i)
            text[i] = run ? repeated : random() % 3 == 0 ? ' ' : static_cast<char>(random() % 256);
        // Start and length are drawn apart, so a text may reach past column 79, such as 30
        // characters from column 70. Three in four have background 0.
        console::print_text(static_cast<int>(random() % 80), static_cast<int>(random() % 25),
                            std::string_view(text, static_cast<std::size_t>(length)),
                            static_cast<int>(random() % 16),
                            static_cast<int>(random() % 4 == 0 ? random() % 16 : 0));
    } else {
        // Counting down to 0 inclusive puts one to six cells.
        for (int n = static_cast<int>(random() % 6); n >= 0; --n)
            console::put_cell(static_cast<int>(random() % 80), static_cast<int>(random() % 25),
                              static_cast<char>(random() % 256), static_cast<int>(random() % 16),
                              0);
    }
}

}  // namespace screen_model
