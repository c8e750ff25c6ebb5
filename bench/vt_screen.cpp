/*
 * Emulates a terminal screen: a program's output bytes go in through feed and become a grid of
 * cells with glyphs, colours and attributes. feed is a state machine whose state, half-read
 * characters and half-read sequences are members, so output may be split at any byte between
 * calls. Glyphs go to print, control bytes to control, and sequences through escape to csi_final,
 * which passes modes to set_mode and colours to sgr. These share the cursor, the pen and the
 * cells. Unrecognised input is counted by unknown, and answers to the program wait in replies_ for
 * take_replies.
 */
#include "bench/vt_screen.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

constexpr unsigned char esc = 0x1b;
constexpr std::size_t samples_kept = 8;

// Makes a sequence readable in a report: ESC [ 5 z becomes \E[5z, and a byte 0x07 becomes \x07.
std::string printable(std::string_view sequence) {
    std::string out;
    for (unsigned char c : sequence) {
        if (c == esc) {
            out += "\\E";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

// Encodes one code point in one to four bytes, six bits to each continuation byte: U+2665 becomes
// e2 99 a5. Shifts bind tighter than |, so 0xe0 | g >> 12 needs no brackets.
std::string utf8_of(char32_t glyph) {
    std::string out;
    const auto g = static_cast<std::uint32_t>(glyph);
    if (g < 0x80) {
        out += static_cast<char>(g);
    } else if (g < 0x800) {
        out += static_cast<char>(0xc0 | g >> 6);
        out += static_cast<char>(0x80 | (g & 0x3f));
    } else if (g < 0x10000) {
        out += static_cast<char>(0xe0 | g >> 12);
        out += static_cast<char>(0x80 | (g >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (g & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | g >> 18);
        out += static_cast<char>(0x80 | (g >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (g >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (g & 0x3f));
    }
    return out;
}

// Cells lie row after row in one vector, at row * columns_ + column. Erasing and scrolling rely on
// this layout.
VtScreen::VtScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

// Counts from 0 and does not check the range; the caller must stay inside the grid.
const VtCell& VtScreen::at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

std::string VtScreen::row_text(int row) const {
    std::string out;
    for (int column = 0; column < columns_; ++column) out += utf8_of(at(column, row).glyph);
    return out;
}

// The swap leaves replies_ empty, so a reply is handed out once.
std::string VtScreen::take_replies() {
    std::string out;
    out.swap(replies_);
    return out;
}

// The count goes on after the sample list is full, so it can exceed the number of samples.
void VtScreen::unknown(std::string what) {
    ++unknown_count_;
    if (unknown_samples_.size() < samples_kept) unknown_samples_.push_back(printable(what));
}

void VtScreen::feed(std::string_view bytes) {
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (state_) {
            case State::ground:
                // Continuation bytes add six bits each: e2 99 a5 builds 0x2, then 0x99, then
                // 0x2665, which is printed when no more are due.
                if (utf8_remaining_ > 0 && (byte & 0xc0) == 0x80) {
                    utf8_value_ = utf8_value_ << 6 | (byte & 0x3f);
                    if (--utf8_remaining_ == 0) print(static_cast<char32_t>(utf8_value_));
                    continue;
                }
                // The character was cut short. The partial value is dropped, but the current byte
                // still goes through the tests below as a fresh start.
                if (utf8_remaining_ > 0) {
                    utf8_remaining_ = 0;
                    unknown("broken UTF-8");
                }
                if (byte == esc) {
                    state_ = State::escape;
                    sequence_.assign(1, static_cast<char>(esc));
                } else if (byte < 0x20 || byte == 0x7f) {
                    control(byte);
                } else if (byte < 0x80) {
                    print(byte);
                } else if ((byte & 0xe0) == 0xc0) {
                    // The lead byte's mask keeps its payload bits, and utf8_remaining_ is the
                    // number of continuation bytes to expect.
                    utf8_value_ = byte & 0x1f;
                    utf8_remaining_ = 1;
                } else if ((byte & 0xf0) == 0xe0) {
                    utf8_value_ = byte & 0x0f;
                    utf8_remaining_ = 2;
                } else if ((byte & 0xf8) == 0xf0) {
                    utf8_value_ = byte & 0x07;
                    utf8_remaining_ = 3;
                } else {
                    unknown("stray byte above 0x7f");
                }
                break;
            case State::escape:
                sequence_ += static_cast<char>(byte);
                escape(byte);
                break;
            case State::escape_skip_one:  // the charset of ESC ( B and the like
                state_ = State::ground;
                break;
            case State::csi:
                sequence_ += static_cast<char>(byte);
                if (byte >= '0' && byte <= '9') {  // -1 stands for a parameter left out
                    if (params_.empty()) params_.push_back(-1);
                    if (params_.back() < 0) params_.back() = 0;
                    params_.back() = params_.back() * 10 + (byte - '0');
                } else if (byte == ';' || byte == ':') {
                    // A separator opens the next parameter, and an empty list first gets its
                    // left-out one: ";5" gives -1, 5 and "5;" gives 5, -1.
                    if (params_.empty()) params_.push_back(-1);
                    params_.push_back(-1);
                } else if (byte == '?' || byte == '>' || byte == '<' || byte == '=') {
                    private_marker_ = true;
                } else if (byte >= 0x20 && byte <= 0x2f) {
                    // intermediates: kept in sequence_ only
                } else if (byte >= 0x40 && byte <= 0x7e) {
                    // The state is reset before the call, so the next byte is read as ordinary
                    // output whatever the sequence did.
                    state_ = State::ground;
                    csi_final(byte);
                } else {
                    state_ = State::ground;
                    unknown(sequence_);
                }
                break;
            case State::string:  // OSC, DCS and the like: ignored up to BEL or ST
                if (byte == 0x07 || (string_escape_ && byte == '\\')) state_ = State::ground;
                string_escape_ = byte == esc;
                break;
        }
    }
}

void VtScreen::control(unsigned char byte) {
    switch (byte) {
        case '\r':
            column_ = 0;
            wrap_pending_ = false;
            break;
        case '\n':
        case 0x0b:
        case 0x0c:
            // The column stays as it is; a program that wants the line start sends '\r' as well.
            line_feed();
            break;
        case '\b':
            if (column_ > 0) --column_;
            wrap_pending_ = false;
            break;
        case '\t':
            // Tab stops lie every eight columns: 3 goes to 8, and 8 goes to 16. Near the right
            // edge the cursor stops in the last column.
            column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
            wrap_pending_ = false;
            break;
        case 0x07:  // bell
        case 0x0e:  // shift out / in: charsets are not followed
        case 0x0f:
        case 0x00:
            break;
        default:
            unknown(std::string(1, static_cast<char>(byte)));
    }
}

void VtScreen::escape(unsigned char byte) {
    // Ground is the default outcome; the cases that need more bytes set another state afterwards.
    state_ = State::ground;
    switch (byte) {
        case '[':
            state_ = State::csi;
            params_.clear();
            private_marker_ = false;
            break;
        case ']':
        case 'P':
        case '_':
        case '^':
            state_ = State::string;
            string_escape_ = false;
            break;
        case '(':
        case ')':
        case '*':
        case '+':
            state_ = State::escape_skip_one;
            break;
        case '7':
            saved_column_ = column_;
            saved_row_ = row_;
            break;
        case '8':
            move_to(saved_column_, saved_row_);
            break;
        case '=':  // keypad modes change only what the keys send
        case '>':
        case '\\':
            break;
        case 'D':
            line_feed();
            break;
        case 'E':
            column_ = 0;
            line_feed();
            break;
        case 'M':
            if (row_ > 0) --row_;
            wrap_pending_ = false;
            break;
        default:
            unknown(sequence_);
    }
}

// Clamping lets callers pass any result of cursor arithmetic and keeps the cursor inside the grid,
// which print needs because it indexes cells_ unchecked.
void VtScreen::move_to(int column, int row) {
    column_ = std::clamp(column, 0, columns_ - 1);
    row_ = std::clamp(row, 0, rows_ - 1);
    wrap_pending_ = false;
}

// A parameter that is missing, left out or 0 takes the fallback, so CSI A and CSI 0 A both move up
// one row.
int VtScreen::param(std::size_t i, int fallback) const {
    if (i >= params_.size() || params_[i] <= 0) return fallback;
    return params_[i];
}

// Blanks the cells from from_index up to but not including to_index, counted through the whole
// grid, so a range may span rows. Both ends are clipped to the grid.
void VtScreen::erase(int from_index, int to_index) {
    VtCell blank;
    blank.bg = pen_.bg;  // xterm erases in the current background (bce)
    blank.fg = pen_.fg;
    for (int i = std::max(0, from_index); i < std::min(to_index, columns_ * rows_); ++i)
        cells_[static_cast<std::size_t>(i)] = blank;
}

void VtScreen::line_feed() {
    wrap_pending_ = false;
    if (row_ < rows_ - 1) {
        ++row_;
        return;
    }
    // On the bottom row the contents scroll: every row moves up by one, the top row is lost and
    // the last is blanked. Moving forwards is right for this overlap, as the target lies before
    // the source.
    std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
    erase((rows_ - 1) * columns_, rows_ * columns_);
}

// Wrapping is put off until the next glyph. On 80 columns the 80th glyph lands in column 79 and
// leaves the cursor there; the 81st moves to the next row first. Filling the bottom right cell
// therefore does not scroll the screen.
void VtScreen::print(char32_t glyph) {
    if (wrap_pending_ && autowrap_) {
        column_ = 0;
        line_feed();
    }
    VtCell cell = pen_;
    cell.glyph = glyph;
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = cell;
    last_glyph_ = glyph;
    if (column_ == columns_ - 1) {
        wrap_pending_ = true;
    } else {
        ++column_;
    }
}

void VtScreen::csi_final(unsigned char final) {
    const int here = row_ * columns_ + column_;
    if (private_marker_) {
        if (final == 'h' || final == 'l') {
            set_mode(final == 'h');
        } else if (final == 's' || final == 'r') {
            // xterm's save and restore of modes: nothing on the screen changes
        } else {
            unknown(sequence_);
        }
        return;
    }
    switch (final) {
        case 'H':
        // The row comes first and both count from 1: CSI 5;10 H goes to column 9, row 4.
        case 'f': move_to(param(1, 1) - 1, param(0, 1) - 1); break;
        case 'A': move_to(column_, row_ - param(0, 1)); break;
        case 'B': move_to(column_, row_ + param(0, 1)); break;
        case 'C': move_to(column_ + param(0, 1), row_); break;
        case 'D': move_to(column_ - param(0, 1), row_); break;
        case 'E': move_to(0, row_ + param(0, 1)); break;
        case 'F': move_to(0, row_ - param(0, 1)); break;
        case 'G':
        case '`': move_to(param(0, 1) - 1, row_); break;
        case 'd': move_to(column_, param(0, 1) - 1); break;
        case 'J': {
            // Parameter 0 means cursor to end here, so a left-out value of -1 is raised to 0
            // instead of going through param with a fallback of 1.
            const int mode = params_.empty() ? 0 : std::max(0, params_[0]);
            if (mode == 0) erase(here, columns_ * rows_);
            // The + 1 includes the cursor's own cell, as the end of the range is exclusive.
            if (mode == 1) erase(0, here + 1);
            if (mode == 2 || mode == 3) erase(0, columns_ * rows_);
            break;
        }
        case 'K': {
            const int mode = params_.empty() ? 0 : std::max(0, params_[0]);
            const int start = row_ * columns_;
            if (mode == 0) erase(here, start + columns_);
            if (mode == 1) erase(start, here + 1);
            if (mode == 2) erase(start, start + columns_);
            break;
        }
        case 'X': erase(here, std::min(here + param(0, 1), row_ * columns_ + columns_)); break;
        case 'b':
            // Repeats go through print, so they wrap and scroll like typed-out glyphs.
            for (int i = param(0, 1); i > 0; --i) print(last_glyph_);
            break;
        case 'm': sgr(); break;
        case 'n':
            // Answers a cursor position query, counting from 1: row 4, column 9 is reported as
            // 5;10.
            if (param(0, 0) == 6)
                replies_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
            break;
        case 't':  // window title stack and the like
            break;
        case 'r':
            // Scrolling moves the whole screen, so a region other than all rows is reported as
            // unknown. The cursor goes home in either case.
            if (param(0, 1) != 1 || param(1, rows_) != rows_) unknown(sequence_);
            move_to(0, 0);
            break;
        default: unknown(sequence_);
    }
}

void VtScreen::set_mode(bool on) {
    // One sequence may carry several modes, and each is switched in turn.
    for (const int mode : params_) {
        switch (mode) {
            case 25: cursor_visible_ = on; break;
            case 7: autowrap_ = on; break;
            case 1049:
            case 1047:
            case 47:
                // The test against alternate_ keeps a repeated switch-on from overwriting the
                // saved main screen with alternate contents.
                if (on && !alternate_) {
                    saved_main_ = cells_;
                    erase(0, columns_ * rows_);
                } else if (!on && alternate_) {
                    cells_ = saved_main_;
                }
                alternate_ = on;
                break;
            case 1: application_keys_ = on; break;
            case 12:    // cursor blink
            case 1034:  // meta key
            case 1036:  // Alt sends ESC
            case 2004:  // bracketed paste
                break;
            default: unknown(sequence_);
        }
    }
}

void VtScreen::sgr() {
    // CSI m without parameters means reset, the same as CSI 0 m.
    if (params_.empty()) params_.push_back(0);
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const int p = params_[i] < 0 ? 0 : params_[i];
        if (p == 0) {
            pen_ = VtCell{};
        } else if (p == 1) {
            pen_.bold = true;
        } else if (p == 22) {
            pen_.bold = false;
        } else if (p == 7) {
            pen_.reverse = true;
        } else if (p == 27) {
            pen_.reverse = false;
        } else if (p >= 30 && p <= 37) {
            pen_.fg = p - 30;
        } else if (p >= 40 && p <= 47) {
            pen_.bg = p - 40;
        } else if (p >= 90 && p <= 97) {
            // Bright colours follow the eight normal ones as 8 to 15: 94 gives 12.
            pen_.fg = p - 90 + 8;
        } else if (p >= 100 && p <= 107) {
            pen_.bg = p - 100 + 8;
        } else if (p == 39) {
            // -1 stands for the default colour, apart from the palette indexes, which start at 0.
            pen_.fg = -1;
        } else if (p == 49) {
            pen_.bg = -1;
        } else if ((p == 38 || p == 48) && i + 2 < params_.size() && params_[i + 1] == 5) {
            (p == 38 ? pen_.fg : pen_.bg) = params_[i + 2];
            // Skips the two parameters just used, so that 38;5;1 sets colour 1 and the 5 and the 1
            // are not read again as blink and bold.
            i += 2;
        } else if ((p == 38 || p == 48) && i + 4 < params_.size() && params_[i + 1] == 2) {
            (p == 38 ? pen_.fg : pen_.bg) = -2;
            // A direct colour is stored as -2 whatever its components, so two different ones
            // compare equal on the screen.
            i += 4;
        } else if (p == 2 || p == 3 || p == 4 || p == 5 || p == 23 || p == 24 || p == 25) {
            // dim, italic, underline, blink: not part of the PC screen
        } else {
            unknown(sequence_);
        }
    }
}

}  // namespace bench
