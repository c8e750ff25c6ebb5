/*
 * Expands the terminal's colour sequences once at setup, then sends only those that change how the
 * next cell looks. pen_setup must run first, as it fills the capabilities, tables and flag the
 * other functions share. look_of turns a cell into a Look, and switch_pen compares that with the
 * caller's Pen and updates it.
 */
#include "console/terminal/pen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/glyphs.h"

namespace console::terminal {

namespace {

TerminalCapabilities terminal{};
bool colours_usable = false;

// Keeps its own copy of the bytes, since tiparm may reuse its buffer at the next expansion.
struct Sequence {
    std::array<char, 32> bytes;
    std::size_t length;
    std::string_view text() const { return {bytes.data(), length}; }
};
std::array<Sequence, 16> foreground_sequence{};
std::array<Sequence, 16> background_sequence{};

// A sequence that does not fit is left empty, never cut: a cut one would
// swallow the glyphs after it.
Sequence colour_sequence(const char* capability, std::int32_t colour) {
    Sequence sequence{};
    const std::string_view text = terminal.expand(capability, colour, 0);
    if (text.size() > sequence.bytes.size()) return sequence;
    sequence.length = text.size();
    std::copy_n(text.begin(), sequence.length, sequence.bytes.begin());
    return sequence;
}

// Stops at the first empty sequence; entries a failed try leaves behind are all overwritten by a
// later success.
bool take_colours(const char* foreground, const char* background, bool ansi_order) {
    if (foreground == nullptr || background == nullptr) return false;
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        const std::int32_t number = ansi_order ? terminal_colour[colour] : colour;
        foreground_sequence[colour] = colour_sequence(foreground, number);
        background_sequence[colour] = colour_sequence(background, number);
        if (foreground_sequence[colour].length == 0 || background_sequence[colour].length == 0)
            return false;
    }
    return true;
}

}  // namespace

void pen_setup(const TerminalCapabilities& capabilities) {
    terminal = capabilities;
    colours_usable = terminal.colour_count >= 8 &&
                     (take_colours(terminal.ansi_foreground, terminal.ansi_background, true) ||
                      take_colours(terminal.pc_foreground, terminal.pc_background, false));
}

Look look_of(std::uint8_t character, std::uint8_t attribute) {
    Look look{static_cast<std::uint8_t>(attribute & 15), static_cast<std::uint8_t>(attribute >> 4),
              false, is_blank_byte(character)};
    // With 8 colours, attribute 0x1E (14 on 1) becomes bold 6 on 1; a bright background just loses
    // its brightness.
    if (terminal.colour_count < 16 || !colours_usable) {
        look.bold = look.fg >= 8 && terminal.bold_on != nullptr && terminal.plain != nullptr;
        look.fg &= 7;
        look.bg &= 7;
    }
    return look;
}

// The pen is updated even when put is null, so merely pricing a change calls for a copy of it.
std::size_t switch_pen(Pen& pen, Look look, void (*put)(std::string_view)) {
    if (!colours_usable) return 0;
    std::size_t cost = 0;
    auto send = [&](std::string_view bytes) {
        cost += bytes.size();
        if (put != nullptr) put(bytes);
    };
    if (!look.blank && look.bold != pen.bold) {
        if (look.bold) {
            send(terminal.bold_on);
        } else {
            send(terminal.plain);  // the only way back from bold
            // sgr0 resets the colours too, so bold is settled first and both colours are sent
            // again below.
            pen.fg_known = pen.bg_known = false;
        }
        pen.bold = look.bold;
    }
    // A blank leaves foreground and bold as they were, for the next visible glyph to settle.
    if (!look.blank && (!pen.fg_known || pen.fg != look.fg)) {
        send(foreground_sequence[look.fg].text());
        pen.fg_known = true;
        pen.fg = look.fg;
    }
    if (!pen.bg_known || pen.bg != look.bg) {
        send(background_sequence[look.bg].text());
        pen.bg_known = true;
        pen.bg = look.bg;
    }
    return cost;
}

}  // namespace console::terminal
