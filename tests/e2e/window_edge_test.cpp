// The game in windows of other sizes and in exact colours: the screen's edge
// in a larger window, the notice in a smaller one, and the VGA colours where
// the terminal takes 24-bit colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/facts/vga_colours.h"
#include "console/unix/capabilities.h"
#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;

constexpr std::string_view start_text = screen_texts::start_prompt;

// What one run of the game changes from the standard one. The defaults give a plain 80x25 window
// with nothing added, so Game({}) serves the tests below as the reference to compare with.
struct Run {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> environment{};
    std::vector<std::string> arguments{};
};

class Game {
  public:
    explicit Game(const Run& run) {
        // The folder is filled before the pane starts, because the program gets it as its working
        // directory and may read it at once.
        folder_.write_items(200);
        std::vector<std::string> command = {QBD_GAME_BINARY};
        command.insert(command.end(), run.arguments.begin(), run.arguments.end());
        std::vector<std::string> environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"};
        // The run's pairs go after the standard ones. A run with TERM=tmux-direct therefore lists
        // TERM twice, and the tests that use it rely on the later pair winning.
        environment.insert(environment.end(), run.environment.begin(), run.environment.end());
        pane_.emplace(e2e::PaneOptions{.command = command,
                                       .environment = environment,
                                       .working_directory = folder_.path(),
                                       .columns = run.columns,
                                       .rows = run.rows});
    }
    e2e::TmuxPane& pane() { return *pane_; }

    // The title screen, once it is painted whole.
    e2e::Screen title() {
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
        // void. After a failure the caller still gets a screen and goes on with it.
        EXPECT_TRUE(pane_->started());
        EXPECT_TRUE(pane_->wait_for_text(start_text)) << pane_->last_screen().text();
        return pane_->capture();
    }

  private:
    // Declared before pane_ so that it is destroyed after it: the tmux server is killed while the
    // program's working directory still exists.
    GameFolder folder_;
    // Optional because the pane cannot be built until the constructor's body has filled the folder
    // and put the command together; TmuxPane can be neither copied nor assigned.
    std::optional<e2e::TmuxPane> pane_;
};

// Where two screens differ within the 80x25 cells, glyph or colours; "" where
// they do not.
std::string first_difference(const e2e::Screen& a, const e2e::Screen& b) {
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const e2e::Cell& x = a.at(column, row);
            const e2e::Cell& y = b.at(column, row);
            // Bold counts as part of the colour, since a terminal may show a bright colour as
            // bold. The message leaves bold out, so two sides that read the same mean that only
            // bold differs.
            if (x.glyph != y.glyph || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold)
                return "cell " + std::to_string(column) + "," + std::to_string(row) + ": '" +
                       x.glyph + "' " + std::to_string(x.fg) + "/" + std::to_string(x.bg) +
                       " against '" + y.glyph + "' " + std::to_string(y.fg) + "/" +
                       std::to_string(y.bg);
        }
    return "";
}

// Everything outside the 80x25 cells is the edge, in dark grey, or blank.
void expect_edge(const e2e::Screen& screen) {
    for (int row = 0; row < screen.rows(); ++row)
        for (int column = 0; column < screen.columns(); ++column) {
            // Only cells past the game's own are checked. At 81x26 that is column 80 of rows 0 to
            // 24 and the whole of row 25: 25 + 81 = 106 cells.
            if (row < 25 && column < 80) continue;
            const std::string wanted = outside_glyph(column, row);
            const e2e::Cell& cell = screen.at(column, row);
            // A fatal failure here leaves only this function. A caller that must not go on wraps
            // the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(cell.glyph, wanted) << "at " << column << "," << row << "\n" << screen.text();
            if (wanted != " ") {
                EXPECT_EQ(cell.fg, 8) << "dark grey at " << column << "," << row;
            }
        }
}

TEST(WindowEdge, ALargerWindowFramesTheScreenAndLeavesItsCellsAlone) {
    Game reference({});
    const e2e::Screen at_80x25 = reference.title();
    // Besides two roomy windows, 81x26 leaves an edge one cell wide on the right and below, and
    // 80x27 has an edge below only.
    for (const auto& [columns, rows] :
         {std::pair{120, 40}, std::pair{100, 30}, std::pair{81, 26}, std::pair{80, 27}}) {
        SCOPED_TRACE(testing::Message() << columns << "x" << rows);
        Game game({.columns = columns, .rows = rows});
        const e2e::Screen title = game.title();
        EXPECT_EQ(first_difference(title, at_80x25), "");
        ASSERT_NO_FATAL_FAILURE(expect_edge(title));
        game.pane().send_text("x");
        ASSERT_TRUE(game.pane().wait_until(board_is_shown)) << game.pane().last_screen().text();
        ASSERT_NO_FATAL_FAILURE(expect_edge(game.pane().capture()));
        // From the board a single q ends the game; from the title it takes two, as in
        // TheNoticeSaysTheSizeItSees.
        game.pane().send_text("q");
        const auto exit = game.pane().wait_for_exit();
        ASSERT_TRUE(exit && exit->exited && exit->code == 0);
    }
}

TEST(WindowEdge, AResizeAwayAndBackLeavesNoStrayEdge) {
    Game reference({});
    const e2e::Screen at_80x25 = reference.title();
    Game game({.columns = 120, .rows = 40});
    // Called for its wait alone: the first resize must come after the title and its edge have been
    // drawn.
    game.title();
    ASSERT_TRUE(game.pane().resize(80, 25));
    // The repaint follows the resize at some later moment, so the whole comparison is polled
    // instead of being made once.
    ASSERT_TRUE(game.pane().wait_until([&](const e2e::Screen& s) {
        return first_difference(s, at_80x25).empty();
    })) << first_difference(game.pane().last_screen(), at_80x25);
    ASSERT_TRUE(game.pane().resize(120, 40));
    ASSERT_TRUE(game.pane().wait_until([](const e2e::Screen& s) {
        // The game's cells end at row 24, so a glyph in row 26 can only belong to the edge. Seeing
        // it tells that the larger window has been painted again.
        return s.at(0, 26).glyph == "a";
    })) << game.pane().last_screen().text();
    const e2e::Screen back = game.pane().capture();
    EXPECT_EQ(first_difference(back, at_80x25), "");
    expect_edge(back);
}

TEST(WindowEdge, TheNoticeSaysTheSizeItSees) {
    // One row short is enough for the notice. title() is not used here, as it would wait for a
    // prompt that a small window does not show.
    Game game({.columns = 80, .rows = 24});
    ASSERT_TRUE(game.pane().started());
    ASSERT_TRUE(game.pane().wait_for_text("This window is 80x24; the game needs at least 80x25."))
        << game.pane().last_screen().text();
    // row_text keeps trailing blanks, so the row is cut to the 16 characters of the expected
    // sentence.
    EXPECT_EQ(game.pane().last_screen().row_text(1).substr(0, 16), "Press q to quit.");
    ASSERT_TRUE(game.pane().resize(60, 20));
    ASSERT_TRUE(game.pane().wait_for_text("This window is 60x20; the game needs at least 80x25."))
        << game.pane().last_screen().text();
    ASSERT_TRUE(game.pane().resize(80, 25));
    ASSERT_TRUE(game.pane().wait_for_text(start_text)) << game.pane().last_screen().text();
    game.pane().send_text("q");  // leaves the title
    game.pane().send_text("q");
    const auto exit = game.pane().wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);
}

// The PC colour a palette cell shows, or -1 for the terminal's default.
int pc_colour_of(int palette) {
    // The table is indexed by PC colour and holds palette numbers, so it is searched backwards. A
    // number it does not hold gives -1, which vga() passes on unchanged.
    for (std::size_t pc = 0; pc < 16; ++pc)
        if (console::terminal::terminal_colour[pc] == palette) return static_cast<int>(pc);
    return -1;
}

// Takes -1 or a PC colour from 0 to 15, which indexes the table directly. The added bit keeps
// exact colours apart from palette numbers: 0x000000 becomes 0x1000000, not palette entry 0.
int vga(int pc) {
    if (pc < 0) return -1;
    return e2e::rgb_colour | static_cast<int>(console::vga_colour[static_cast<std::size_t>(pc)]);
}

// Every cell of the exact screen in the VGA colour of the palette screen's
// cell: the same PC colour, shown exactly. A blank shows only its background.
std::string first_inexact(const e2e::Screen& exact, const e2e::Screen& palette) {
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const e2e::Cell& x = exact.at(column, row);
            const e2e::Cell& p = palette.at(column, row);
            const bool blank = p.glyph == " ";
            // The palette cell is translated twice, from palette number to PC colour to VGA value,
            // so the two arguments cannot be swapped. Bold must be off in the exact screen, where
            // the colour value itself carries the brightness.
            if (x.glyph != p.glyph || x.bg != vga(pc_colour_of(p.bg)) ||
                (!blank && x.fg != vga(pc_colour_of(p.fg))) || x.bold)
                return "cell " + std::to_string(column) + "," + std::to_string(row) + " '" +
                       x.glyph + "' shows " + std::to_string(x.fg) + "/" + std::to_string(x.bg);
        }
    return "";
}

struct ColourCase {
    const char* name;
    Run run;
    // True: the title must match the reference translated to VGA colours. False: it must equal the
    // reference cell for cell.
    bool exact;
};

TEST(ExactColours, TheTitleInVgaColoursWhereTheTerminalTakesThem) {
    Game reference({});
    const e2e::Screen palette = reference.title();
    // The cases that expect the palette also set COLORTERM=truecolor, so they show that an
    // explicit choice of the terminal's colours overrides it.
    const std::vector<ColourCase> cases = {
        {"COLORTERM=truecolor", {.environment = {"COLORTERM=truecolor"}}, true},
        {"COLORTERM=24bit", {.environment = {"COLORTERM=24bit"}}, true},
        {"QBD_COLOURS=pc", {.environment = {"QBD_COLOURS=pc"}}, true},
        {"--colours pc", {.arguments = {"--colours", "pc"}}, true},
        {"a direct-colour entry (tmux-direct: xterm-direct's setaf, no bce)",
         {.environment = {"TERM=tmux-direct"}},
         true},
        {"--colours terminal",
         {.environment = {"COLORTERM=truecolor"}, .arguments = {"--colours=terminal"}},
         false},
        {"QBD_COLOURS=terminal",
         {.environment = {"COLORTERM=truecolor", "QBD_COLOURS=terminal"}},
         false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.run);
        const e2e::Screen title = game.title();
        if (c.exact) {
            EXPECT_EQ(first_inexact(title, palette), "");
        } else {
            EXPECT_EQ(first_difference(title, palette), "") << "the palette as without COLORTERM";
        }
    }
}

// The palette of a direct-colour entry ends at 8 (past it setaf takes
// 0xRRGGBB): chosen, it shows the bright half as bold, never as near-black.
TEST(ExactColours, APaletteOnADirectColourEntryShowsBrightAsBold) {
    Game reference({});
    const e2e::Screen palette = reference.title();
    Game game({.environment = {"TERM=tmux-direct"}, .arguments = {"--colours", "terminal"}});
    const e2e::Screen title = game.title();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const e2e::Cell& p = palette.at(column, row);
            const e2e::Cell& x = title.at(column, row);
            ASSERT_EQ(x.glyph, p.glyph) << column << "," << row;
            if (p.glyph == " ") continue;
            // The low three bits are the base colour and 8 is the bright half: a reference
            // foreground of 12 must appear here as 4 with bold, and 7 as 7 without.
            EXPECT_EQ(x.fg, p.fg & 7) << column << "," << row;
            EXPECT_EQ(x.bold, p.fg >= 8) << column << "," << row;
        }
}

// A board in exact colours: black behind every cell, the robot and the
// header in grey, every item in one of the VGA colours.
TEST(ExactColours, ABoardInVgaColours) {
    Game game({.environment = {"COLORTERM=truecolor"}});
    game.title();
    game.pane().send_text("x");
    ASSERT_TRUE(game.pane().wait_until(board_is_shown)) << game.pane().last_screen().text();
    const e2e::Screen board = game.pane().capture();
    std::vector<int> vga_colours;
    // All 16 values carry the rgb_colour bit, so a cell left in a palette number or in the default
    // -1 matches none of them and fails below.
    for (int pc = 0; pc < 16; ++pc) vga_colours.push_back(vga(pc));
    int robots = 0;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            const e2e::Cell& cell = board.at(column, row);
            // Checked before blanks are skipped, because a blank still shows its background.
            ASSERT_EQ(cell.bg, vga(0)) << column << "," << row;
            if (cell.glyph == " ") continue;
            if (row < 3) {
                EXPECT_EQ(cell.fg, vga(7)) << column << "," << row;
            }
            EXPECT_NE(std::find(vga_colours.begin(), vga_colours.end(), cell.fg), vga_colours.end())
                << column << "," << row << " shows " << cell.fg;
            // Adds 1 for a grey # and 0 otherwise. The check above accepts any VGA colour, so this
            // count is what ties the robot to grey.
            robots += cell.glyph == "#" && cell.fg == vga(7);
        }
    EXPECT_GE(robots, 1);
}

}  // namespace
