// A small terminal for the presenter's tests: the capability strings of an
// xterm-like description, and an 80x25 screen that follows what is written
// to it, wrapping at the last column as the kind of terminal does.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "console/unix/capabilities.h"

namespace screen_model {

// A 24-bit colour in the model: this bit with 0xRRGGBB.
inline constexpr int rgb_colour = 0x1000000;

// The parameterized capabilities of xterm_like by name (cup, hpa, vpa, cuf,
// cub, cud, cuu, ich, rep, setaf, setab) with their parameters filled in, as
// xterm's description would give them; "" for any other name. The text
// stays valid until the next call.
std::string_view fake_expand(const char* capability, std::int32_t first, std::int32_t second);

// Capabilities as xterm has them, with colours colours and background
// colour erase when bce; the parameterized ones go through fake_expand.
console::terminal::TerminalCapabilities xterm_like(int colours, bool bce);

// What writing the last column does to the cursor: xterm's pending wrap
// (xenl), or the next line at once, as on ansi, sun or cons25.
enum class Wrap { deferred, immediate };

// An 80x25 terminal with auto-margins, which the program may turn off
// (\033[?7l), an insert mode (\033[4h) and insert character (\033[n@). The
// tests set wrap, margins and bce before feeding it and read the cells, the
// cursor and failure afterwards.
struct Model {
    struct Cell {
        std::string glyph = " ";
        int fg = -1;  // -1: the terminal's default; a palette colour, or rgb_colour | 0xRRGGBB
        int bg = -1;
        bool bold = false;
    };
    std::array<Cell, 2000> cells{};
    int row = 0, column = 0;
    bool wrap_pending = false;
    Wrap wrap = Wrap::deferred;
    bool margins = true;
    bool inserting = false;
    int scrolls = 0;
    int fg = -1, bg = -1;
    bool bold = false;
    bool cursor_visible = true;
    bool bce = true;
    // The first thing a real terminal would not have shown as the program
    // meant it (a scroll, an unknown sequence, the cursor off the screen, a
    // control byte); "" while there is none.
    std::string failure;
    std::string last_glyph = " ";  // what rep repeats

    // Follows bytes as the terminal would: CSI sequences (cursor moves, SGR,
    // modes, clear, insert, repeat), CR, LF, BS and UTF-8 glyphs. Anything
    // else is noted in failure and skipped; a sequence cut off at the end
    // ends the feed.
    void feed(std::string_view bytes);

    // Keeps why in failure unless a failure is noted already.
    void fail(const std::string& why);
    // The cursor to the start of the next row; on the last row a scroll,
    // which is a failure.
    void next_line();
    // Moves the cells from the cursor on right by count; the last ones fall off.
    void insert_blanks(int count);
    // Writes glyph at the cursor in the current colours and moves on,
    // wrapping as wrap and margins say.
    void print(std::string glyph);
    // One CSI sequence: its parameters (a leading '?' for private modes) and
    // final byte.
    void csi(std::string_view parameters, char final);
    // One SGR: reset, bold, one of the 16 colours as foreground or background,
    // or 38 and 48 with 5;n, 2;R;G;B or 2::R:G:B.
    void sgr(std::string_view parameters);
};

// Where the model differs from the cells in video memory, "" where it does
// not. With colours below 16 the bright half shows as bold; with exact,
// every colour as its VGA colour; with none, only the glyphs, in the
// terminal's own colours. The corner cell is left out when
// corner_too is false.
std::string first_difference(const Model& model, int colours, bool corner_too = true,
                             bool exact = false);

// Random painting of the kinds the game does (clears, texts, runs of one
// character, single cells), one step of many frames in a row.
void scribble(std::mt19937& random);

}  // namespace screen_model
