#include "console/unix/pen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/facts/glyphs.h"
#include "console/facts/vga_colours.h"

namespace console::terminal {

namespace {

TerminalCapabilities terminal{};

// What the terminal's pen can show of the 16 PC colours.
enum class Palette : std::uint8_t {
    none,     // no colours: the bright half as bold
    eight,    // the dark half; the bright half as bold
    sixteen,  // the terminal's 16 palette colours
    exact,    // the VGA colours themselves
};
Palette palette = Palette::none;

struct Sequence {
    std::array<char, 32> bytes;
    std::size_t length;
    std::string_view text() const { return {bytes.data(), length}; }
};
std::array<Sequence, 16> foreground_sequence{};
std::array<Sequence, 16> background_sequence{};

// A sequence that does not fit is left empty, never cut: a cut one would
// swallow the glyphs after it.
Sequence sequence_of(std::string_view text) {
    Sequence sequence{};
    if (text.size() > sequence.bytes.size()) return sequence;
    sequence.length = text.size();
    std::copy_n(text.begin(), sequence.length, sequence.bytes.begin());
    return sequence;
}

Sequence colour_sequence(const char* capability, std::int32_t colour) {
    return sequence_of(terminal.expand(capability, colour, 0));
}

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

bool read_number(std::string_view text, std::uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

/*
 * Whether text is one SGR that sets the pen's selector (38 foreground, 48
 * background) to rgb itself: selector;2;R;G;B, or with colons, with or
 * without the empty colour space of selector:2::R:G:B. A direct-colour
 * setaf sends small values as palette colours instead (below 8, or below
 * 256 in the entries that keep the 256 too), which this turns down.
 */
bool shows_rgb(std::string_view text, std::uint32_t selector, std::uint32_t rgb) {
    if (!text.starts_with("\033[") || !text.ends_with('m')) return false;
    text = text.substr(2, text.size() - 3);
    std::array<std::string_view, 7> fields{};
    std::size_t count = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(";:");
        if (count == fields.size()) return false;
        fields[count++] = text.substr(0, end);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    const std::size_t first = count == 6 && fields[2].empty() ? 3 : 2;
    if (count != first + 3) return false;
    std::array<std::uint32_t, 5> numbers{};
    if (!read_number(fields[0], numbers[0]) || !read_number(fields[1], numbers[1])) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!read_number(fields[first + i], numbers[2 + i])) return false;
    return numbers[0] == selector && numbers[1] == 2 && numbers[2] == (rgb >> 16) &&
           numbers[3] == ((rgb >> 8) & 0xFF) && numbers[4] == (rgb & 0xFF);
}

// The colour from the description where it shows it, else the 24-bit SGR
// that every terminal taking 24-bit colour reads.
Sequence exact_sequence(const char* capability, std::uint32_t selector, std::uint32_t rgb) {
    if (terminal.direct_colour && capability != nullptr) {
        const Sequence own = colour_sequence(capability, static_cast<std::int32_t>(rgb));
        if (own.length > 0 && shows_rgb(own.text(), selector, rgb)) return own;
    }
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "\033[%u;2;%u;%u;%um", selector,
                                     rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return sequence_of({text.data(), static_cast<std::size_t>(length)});
}

void take_exact_colours() {
    for (std::size_t colour = 0; colour < 16; ++colour) {
        foreground_sequence[colour] =
            exact_sequence(terminal.ansi_foreground, 38, vga_colour[colour]);
        background_sequence[colour] =
            exact_sequence(terminal.ansi_background, 48, vga_colour[colour]);
    }
}

bool names_24bit(const char* colorterm) {
    return colorterm != nullptr &&
           (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool is_screen_entry(std::string_view term) {
    return term == "screen" || term.starts_with("screen-") || term.starts_with("screen.");
}

}  // namespace

bool colorterm_speaks_for(const char* term, std::int32_t colour_count) {
    return colour_count >= 256 && !is_screen_entry(term != nullptr ? term : "");
}

bool wants_exact_colours(ColourChoice chosen, const char* qbd_colours, const char* colorterm,
                         bool says_24bit) {
    if (chosen == ColourChoice::automatic && qbd_colours != nullptr)
        chosen = colour_choice_named(qbd_colours);
    if (chosen != ColourChoice::automatic) return chosen == ColourChoice::pc;
    return says_24bit || names_24bit(colorterm);
}

void pen_setup(const TerminalCapabilities& capabilities) {
    terminal = capabilities;
    palette = Palette::none;
    if (terminal.exact_colours) {
        take_exact_colours();
        palette = Palette::exact;
    } else if (terminal.colour_count >= 8 &&
               (take_colours(terminal.ansi_foreground, terminal.ansi_background, true) ||
                take_colours(terminal.pc_foreground, terminal.pc_background, false))) {
        // Past colour 7 a direct-colour setaf sends 0xRRGGBB, no palette colour.
        palette = terminal.colour_count >= 16 && !terminal.direct_colour ? Palette::sixteen
                                                                         : Palette::eight;
    }
}

bool pen_shows_colours() {
    return palette != Palette::none;
}

Look look_of(std::uint8_t character, std::uint8_t attribute) {
    Look look{static_cast<std::uint8_t>(attribute & 15), static_cast<std::uint8_t>(attribute >> 4),
              false, is_blank_byte(character)};
    if (palette == Palette::none) {
        look.fg = look.bg = 0;
        return look;
    }
    if (palette == Palette::eight) {
        look.bold = look.fg >= 8 && terminal.bold_on != nullptr && terminal.plain != nullptr;
        look.fg &= 7;
        look.bg &= 7;
    }
    return look;
}

std::size_t switch_pen(Pen& pen, Look look, void (*put)(std::string_view)) {
    if (palette == Palette::none) return 0;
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
            pen.fg_known = pen.bg_known = false;
        }
        pen.bold = look.bold;
    }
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
