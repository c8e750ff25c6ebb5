// The pen's colours on terminals that take 24-bit colour: every PC colour
// shows as its VGA colour, whatever form the terminal's setaf has, and a
// palette chosen instead never lets a colour out as another.
#include "console/unix/pen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/facts/vga_colours.h"
#include "tests/support/screen_model.h"

namespace {

using namespace console::terminal;
using screen_model::Model;
using screen_model::rgb_colour;

// How a direct-colour entry's setaf and setab fill in their number.
enum class Form {
    colons,        // xterm-direct: 3n below 8, else 38:2::R:G:B
    semicolons,    // konsole-direct and vte-direct: 3n below 8, else 38;2;R;G;B
    keeps_256,     // xterm-direct256: 3n below 8, 38;5;n below 256, else 38:2::R:G:B
    palette_only,  // xterm-256color: no direct colour at all
    // Broken entries, whose own form the pen must not trust:
    reversed,     // 38;2;B;G;R
    no_blue,      // 38;2;R;G;0
    wrong_final,  // 38;2;R;G;B with t in place of m
    extra_field,  // 38;2;R;G;B;0, a reset behind the colour
};
Form form = Form::colons;
char text[64];

std::string_view direct_expand(const char* capability, std::int32_t first, std::int32_t second) {
    const std::string_view name = capability;
    if (name != "setaf" && name != "setab")
        return screen_model::fake_expand(capability, first, second);
    const int selector = name == "setaf" ? 3 : 4;
    const unsigned value = static_cast<unsigned>(first);
    int length = 0;
    if (value < 8 || form == Form::palette_only)
        length = std::snprintf(text, sizeof text, "\033[%d%um", selector, value);
    else if (form == Form::keeps_256 && value < 256)
        length = std::snprintf(text, sizeof text, "\033[%d8;5;%um", selector, value);
    else if (form == Form::reversed || form == Form::no_blue)
        length = std::snprintf(text, sizeof text, "\033[%d8;2;%u;%u;%um", selector,
                               form == Form::reversed ? value & 255 : value >> 16,
                               (value >> 8) & 255, form == Form::reversed ? value >> 16 : 0);
    else if (form == Form::wrong_final || form == Form::extra_field)
        length = std::snprintf(
            text, sizeof text,
            form == Form::wrong_final ? "\033[%d8;2;%u;%u;%ut" : "\033[%d8;2;%u;%u;%u;0m", selector,
            value >> 16, (value >> 8) & 255, value & 255);
    else
        length = std::snprintf(
            text, sizeof text,
            form == Form::semicolons ? "\033[%d8;2;%u;%u;%um" : "\033[%d8:2::%u:%u:%um", selector,
            value >> 16, (value >> 8) & 255, value & 255);
    return {text, static_cast<std::size_t>(length)};
}

Model model;
std::string fed;
void feed(std::string_view bytes) {
    model.feed(bytes);
    fed.append(bytes);
}

struct FormCase {
    const char* name;
    Form form;
    bool direct;
};

TEST(Pen, EveryPcColourShowsAsItsVgaColourInEveryForm) {
    for (const FormCase c :
         {FormCase{"38:2::", Form::colons, true}, FormCase{"38;2;", Form::semicolons, true},
          FormCase{"direct256", Form::keeps_256, true},
          FormCase{"COLORTERM on a palette entry", Form::palette_only, false},
          FormCase{"B;G;R", Form::reversed, true}, FormCase{"R;G;0", Form::no_blue, true},
          FormCase{"ends in t", Form::wrong_final, true},
          FormCase{"a reset behind", Form::extra_field, true}}) {
        SCOPED_TRACE(c.name);
        form = c.form;
        TerminalCapabilities terminal = screen_model::xterm_like(c.direct ? 0x1000000 : 256, true);
        terminal.expand = direct_expand;
        terminal.direct_colour = c.direct;
        terminal.exact_colours = true;
        pen_setup(terminal);
        for (std::uint8_t fg = 0; fg < 16; ++fg) {
            for (std::uint8_t bg = 0; bg < 16; ++bg) {
                model = Model{};
                Pen pen{};
                switch_pen(pen, look_of('x', static_cast<std::uint8_t>(bg << 4 | fg)), feed);
                ASSERT_EQ(model.failure, "");
                EXPECT_EQ(model.fg, rgb_colour | static_cast<int>(console::vga_colour[fg]))
                    << "foreground " << int{fg};
                EXPECT_EQ(model.bg, rgb_colour | static_cast<int>(console::vga_colour[bg]))
                    << "background " << int{bg};
                EXPECT_FALSE(model.bold);
            }
        }
        // Where the entry's own form shows the colour, it is the one sent.
        fed.clear();
        Pen pen{};
        switch_pen(pen, look_of('x', 0x1F), feed);
        if (c.form == Form::colons) {
            EXPECT_NE(fed.find("8:2::"), std::string::npos) << fed;
        }
        if (c.form == Form::semicolons) {
            EXPECT_EQ(fed.find(':'), std::string::npos) << fed;
        }
    }
}

// The palette of a direct-colour entry ends at 8: past it setaf takes
// 0xRRGGBB, so PC white through it would be near-black. Bright is bold there.
TEST(Pen, APaletteOnADirectEntryShowsTheBrightHalfAsBold) {
    form = Form::colons;
    TerminalCapabilities terminal = screen_model::xterm_like(0x1000000, true);
    terminal.expand = direct_expand;
    terminal.direct_colour = true;
    pen_setup(terminal);
    for (std::uint8_t fg = 0; fg < 16; ++fg) {
        model = Model{};
        Pen pen{};
        switch_pen(pen, look_of('x', fg), feed);
        ASSERT_EQ(model.failure, "");
        EXPECT_EQ(model.fg, console::terminal::terminal_colour[fg & 7]) << "foreground " << int{fg};
        EXPECT_EQ(model.bold, fg >= 8) << "foreground " << int{fg};
        EXPECT_EQ(model.bg, 0);
    }
}

// The command line, then QBD_COLOURS, then what the terminal says of itself.
TEST(Pen, ExactColoursAsChosenElseWhereTheTerminalTakesThem) {
    using console::ColourChoice;
    struct Case {
        ColourChoice chosen;
        const char* variable;
        const char* colorterm;
        bool says_24bit;
        bool exact;
    };
    const Case cases[] = {
        {ColourChoice::automatic, nullptr, nullptr, false, false},
        {ColourChoice::automatic, nullptr, "truecolor", false, true},
        {ColourChoice::automatic, nullptr, "24bit", false, true},
        {ColourChoice::automatic, nullptr, "", false, false},
        {ColourChoice::automatic, nullptr, "yes", false, false},
        {ColourChoice::automatic, nullptr, nullptr, true, true},
        {ColourChoice::automatic, "terminal", "truecolor", true, false},
        {ColourChoice::automatic, "pc", nullptr, false, true},
        {ColourChoice::automatic, "PC", nullptr, false, false},
        {ColourChoice::automatic, "", "truecolor", false, true},
        {ColourChoice::terminal, "pc", "truecolor", true, false},
        {ColourChoice::pc, "terminal", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "chosen " << static_cast<int>(c.chosen) << ", QBD_COLOURS "
                     << (c.variable ? c.variable : "unset") << ", COLORTERM "
                     << (c.colorterm ? c.colorterm : "unset") << ", says " << c.says_24bit);
        EXPECT_EQ(wants_exact_colours(c.chosen, c.variable, c.colorterm, c.says_24bit), c.exact);
    }
}

}  // namespace
