// The benchmark's terminal: libvterm, the emulator inside neovim and vim's
// terminal, follows what the game sends, so that the board is read back by a
// terminal that owes nothing to the game's own idea of one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/utf8.h"

namespace bench {

struct VtermCell {
    char32_t glyph = U' ';  // an erased cell reads as a blank
    int fg = -1;            // -1 the terminal's default, -2 an RGB colour, else 0..255
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

enum class Arrow { up, down, left, right };

class VtermScreen {
  public:
    // A terminal of columns x rows in UTF-8, with an alternate screen.
    VtermScreen(int columns, int rows);
    ~VtermScreen();
    VtermScreen(VtermScreen&&) noexcept;
    VtermScreen& operator=(VtermScreen&&) noexcept;

    // Interprets the bytes, which may end in the middle of a sequence.
    void feed(std::string_view bytes);

    VtermCell at(int column, int row) const;
    // The glyphs of one row as UTF-8, trailing blanks kept.
    std::string row_text(int row) const;
    bool cursor_visible() const;
    bool alternate_screen() const;

    // What the terminal sends for the arrow key now: ESC [ A, or ESC O A
    // while the program has the cursor keys in application mode.
    std::string arrow_key(Arrow arrow) const;

    // Answers the terminal owes the program (cursor position reports and the
    // like), taken once.
    std::string take_replies();

    // Control bytes and sequences the terminal did not recognise, counted;
    // the first few are kept for the report.
    int unknown_count() const;
    const std::vector<std::string>& unknown_samples() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

using test_support::utf8_of;

// How the game reads a cell (tests/support/game_reading.h): an erased cell,
// a no-break space or nothing at all is a blank.
inline bool is_blank(const VtermCell& c) {
    return c.glyph == U' ' || c.glyph == U'\u00a0' || c.glyph == 0;
}
inline bool shows(const VtermCell& c, char32_t glyph) {
    return c.glyph == glyph;
}

}  // namespace bench
