// A small terminal emulator for the benchmark: enough of xterm to follow what
// the game sends (cursor moves, erases, colours, modes, UTF-8 text) and to read
// the board back from the cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct VtCell {
    char32_t glyph = U' ';
    int fg = -1;  // -1 the terminal's default, else 0..255
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

class VtScreen {
public:
    VtScreen(int columns, int rows);

    // Interprets the bytes, which may end in the middle of a sequence.
    void feed(std::string_view bytes);

    const VtCell& at(int column, int row) const;
    // The glyphs of one row as UTF-8, trailing blanks kept.
    std::string row_text(int row) const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_; }
    // Whether the cursor keys are in application mode (they send ESC O A).
    bool application_cursor_keys() const { return application_keys_; }

    // Answers the terminal owes the program (cursor position reports).
    std::string take_replies();

    // Sequences and control bytes this emulator did not know, counted; the
    // first few are kept for the report.
    int unknown_count() const { return unknown_count_; }
    const std::vector<std::string>& unknown_samples() const { return unknown_samples_; }

private:
    enum class State { ground, escape, escape_skip_one, csi, string };

    void print(char32_t glyph);
    void control(unsigned char byte);
    void escape(unsigned char byte);
    void csi_final(unsigned char final);
    void sgr();
    void set_mode(bool on);
    void line_feed();
    void erase(int from_index, int to_index);  // [from, to) in cell indices
    void move_to(int column, int row);
    int param(std::size_t i, int fallback) const;
    void unknown(std::string what);

    int columns_;
    int rows_;
    std::vector<VtCell> cells_;
    std::vector<VtCell> saved_main_;
    VtCell pen_;
    int column_ = 0;
    int row_ = 0;
    int saved_column_ = 0;
    int saved_row_ = 0;
    bool wrap_pending_ = false;
    bool autowrap_ = true;
    bool cursor_visible_ = true;
    bool alternate_ = false;
    bool application_keys_ = false;
    char32_t last_glyph_ = U' ';

    State state_ = State::ground;
    std::string sequence_;  // the escape sequence being read
    std::vector<int> params_;
    bool private_marker_ = false;
    bool string_escape_ = false;  // an ESC inside an OSC/DCS string, maybe its ST

    std::uint32_t utf8_value_ = 0;
    int utf8_remaining_ = 0;

    std::string replies_;
    int unknown_count_ = 0;
    std::vector<std::string> unknown_samples_;
};

// UTF-8 of one code point.
std::string utf8_of(char32_t glyph);

}  // namespace bench
