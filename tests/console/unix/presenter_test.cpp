// The presenter against a small xterm-like screen model: whatever the cells
// go through, the screen the output paints looks like the cells.
#include "console/unix/presenter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/contract/pc_services.h"
#include "console/face/text_screen.h"
#include "console/facts/glyphs.h"
#include "console/facts/small_window.h"
#include "console/headless/headless.h"
#include "console/unix/cursor_moves.h"
#include "tests/support/screen_model.h"

namespace {

using namespace screen_model;

Model model;
std::string output;
void capture(std::span<const char> bytes) {
    output.append(bytes.data(), bytes.size());
    model.feed(std::string_view(bytes.data(), bytes.size()));
}

class Presenter : public testing::Test {
  protected:
    void start(int colours, bool bce, bool exact = false) {
        console::headless_reset();
        model = Model{};
        model.bce = bce;
        colours_ = colours;
        exact_ = exact;
        auto capabilities = xterm_like(colours, bce);
        capabilities.exact_colours = exact;
        console::terminal::presenter_setup(capabilities, capture, {}, "the hint to quit");
        console::terminal::presenter_resize(80, 25);
    }

    std::size_t present(bool cursor = false) {
        output.clear();
        console::terminal::present_screen(console::video_memory(), cursor);
        return output.size();
    }

    // Every cell of the model looks like the cell in video memory.
    void expect_model_matches() {
        ASSERT_EQ(model.failure, "");
        ASSERT_EQ(first_difference(model, colours_, true, exact_), "");
    }

    int colours_ = 256;
    bool exact_ = false;
};

TEST_F(Presenter, PaintsWhatTheCellsHoldThroughManyFrames) {
    struct Colours {
        int count;
        bool exact;
    };
    for (const Colours colours :
         {Colours{256, false}, Colours{8, false}, Colours{256, true}, Colours{0, false}}) {
        for (const bool bce : {true, false}) {
            SCOPED_TRACE(testing::Message() << colours.count << " colours, exact " << colours.exact
                                            << ", bce " << bce);
            start(colours.count, bce, colours.exact);
            std::mt19937 random(static_cast<unsigned>(colours.count + bce + colours.exact));
            console::clear_screen();
            present();
            ASSERT_NO_FATAL_FAILURE(expect_model_matches());
            for (int frame = 0; frame < 300; ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                for (int change = static_cast<int>(random() % 4); change >= 0; --change)
                    scribble(random);
                present(frame % 50 == 49);
                ASSERT_NO_FATAL_FAILURE(expect_model_matches());
            }
        }
    }
}

TEST_F(Presenter, RepeatsARunOfOneCharacterAndLandsWhereItEnds) {
    start(256, true);
    console::clear_screen();
    present();
    for (int column = 0; column < 80; ++column) console::put_cell(column, 2, '-', 7, 0);
    console::put_cell(5, 3, 'x', 12, 0);
    present();
    EXPECT_NE(output.find("-\033[79b"), std::string::npos) << output;
    expect_model_matches();
}

TEST_F(Presenter, PaintsEveryCellBlackWhereClearKeepsTheDefaultBackground) {
    start(256, false);
    console::clear_screen();
    present();
    for (const Model::Cell& cell : model.cells) ASSERT_EQ(cell.bg, 0);
}

// A screen of one short text with blanks in many colours after it, on a
// terminal that clears to its own background. Where it has colours, each
// blank goes out black (screen); without colours (vt100) a blank is a blank,
// so the clear leaves them all and only the text is sent.
TEST_F(Presenter, BlanksGoOutOnlyWhereColoursMakeThemDiffer) {
    struct Case {
        int colours;
        bool every_cell_sent;  // each cell painted in its background
    };
    for (const Case c : {Case{0, false}, Case{8, true}, Case{256, true}}) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, no bce");
        start(c.colours, false);
        console::clear_screen();
        console::print_text(0, 0, "quillbarrowdance", 15, 0);
        for (int column = 16; column < 80; ++column)
            console::put_cell(column, 0, ' ', column % 16, column % 8);
        for (int column = 0; column < 80; ++column) console::put_cell(column, 5, ' ', 12, 1);
        const std::size_t sent = present();
        ASSERT_NO_FATAL_FAILURE(expect_model_matches());
        if (c.every_cell_sent) {
            for (const Model::Cell& cell : model.cells) ASSERT_NE(cell.bg, -1) << output;
        } else {
            EXPECT_EQ(output.find("  "), std::string::npos) << output;
            EXPECT_LT(sent, 60u) << output;
        }
        // A blank over the text: sent as one without colours too.
        console::put_cell(3, 0, ' ', 7, 2);
        EXPECT_GT(present(), 0u);
        ASSERT_NO_FATAL_FAILURE(expect_model_matches());
        if (c.colours == 0) {
            console::put_cell(3, 0, ' ', 12, 4);
            EXPECT_EQ(present(), 0u) << "a blank in other colours looks the same";
        }
    }
}

TEST_F(Presenter, SendsNothingWhenNothingLooksDifferent) {
    start(256, true);
    console::clear_screen();
    console::print_text(0, 0, "title", 7, 0);
    present();
    EXPECT_EQ(present(), 0u);
    console::print_text(0, 0, "title", 7, 0);
    EXPECT_EQ(present(), 0u) << "the same cells again";
    console::put_cell(40, 10, ' ', 12, 0);
    EXPECT_EQ(present(), 0u) << "a blank looks the same in any foreground";
    console::put_cell(40, 10, ' ', 12, 1);
    EXPECT_GT(present(), 0u) << "but not on another background";
}

// A new board: most of the screen changes, so the terminal is cleared
// first; the rows that stayed as they were must come back after the clear.
TEST_F(Presenter, RowsThatStayedComeBackAfterAClear) {
    start(256, true);
    console::clear_screen();
    for (int column = 0; column < 80; ++column) console::put_cell(column, 2, '-', 7, 0);
    for (int row = 3; row < 25; ++row)
        console::print_text(0, row, std::string(80, static_cast<char>('a' + row)), 10, 0);
    present();
    console::clear_screen();
    for (int column = 0; column < 80; ++column) console::put_cell(column, 2, '-', 7, 0);
    console::put_cell(40, 12, '#', 7, 0);
    present();
    EXPECT_NE(output.find("\033[H\033[2J"), std::string::npos) << "cleared first";
    expect_model_matches();
}

TEST_F(Presenter, RepaintsEverythingAfterForgetting) {
    start(256, true);
    console::clear_screen();
    console::print_text(10, 10, "kept", 14, 0);
    present();
    model = Model{};
    console::terminal::presenter_forget(false);
    present();
    expect_model_matches();
}

TEST_F(Presenter, ShowsANoticeWhileTheTerminalIsTooSmall) {
    start(256, true);
    console::clear_screen();
    console::print_text(0, 24, "bottom line", 7, 0);
    present();
    console::terminal::presenter_resize(79, 25);
    present();
    EXPECT_NE(output.find("This window is 79x25; the game needs at least 80x25."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("the hint to quit"), std::string::npos) << "how to quit";
    EXPECT_EQ(present(), 0u) << "the notice is sent once";
    console::terminal::presenter_resize(60, 20);
    present();
    EXPECT_NE(output.find("This window is 60x20;"), std::string::npos) << "and anew at each size";
    console::terminal::presenter_resize(80, 25);
    model = Model{};
    present();
    expect_model_matches();
}

TEST_F(Presenter, ShowsAndHidesTheCursor) {
    start(256, true);
    console::clear_screen();
    present(false);
    present(true);
    EXPECT_TRUE(model.cursor_visible);
    EXPECT_EQ(model.row, 0);
    EXPECT_EQ(model.column, 0);
    present(false);
    EXPECT_FALSE(model.cursor_visible);
}

// Between two changes on a row the presenter either moves the cursor or
// reprints the cells in between, whichever is shorter: the second change
// never costs more than the cheapest move there and its own glyph.
TEST_F(Presenter, GoesOnToTheNextChangeTheCheapestWay) {
    struct Between {
        const char* why;
        std::uint8_t character;  // the unchanged cells between the two changes
        bool many_colours;  // each in a colour of its own but the last, which is the changes' own
        std::int32_t cells;
    };
    const auto cases = std::to_array<Between>({
        {"glyphs of three bytes", 0xC4, false, 4},
        {"in colours of their own", 'x', true, 3},
        {"plain characters, cheaper to reprint", 'x', false, 2},
        {"the longest stretch reprinted", 'x', false, 8},
    });
    constexpr std::int32_t row = 12;
    constexpr std::int32_t first = 10;
    for (const Between& c : cases) {
        SCOPED_TRACE(c.why);
        const std::int32_t second = first + 1 + c.cells;
        // The frame that paints the first change alone, then the one with both.
        std::array<std::size_t, 2> frame{};
        for (std::size_t changes = 1; changes <= 2; ++changes) {
            start(256, true);
            console::clear_screen();
            for (std::int32_t column = first; column <= second; ++column)
                console::put_cell(column, row, static_cast<char>(c.character),
                                  c.many_colours && column < second - 1 ? 1 + column % 14 : 15, 0);
            present();
            console::put_cell(first, row, 'A', 15, 0);
            if (changes == 2) console::put_cell(second, row, 'B', 15, 0);
            frame[changes - 1] = present();
            ASSERT_NO_FATAL_FAILURE(expect_model_matches());
        }
        console::terminal::cursor_moves_setup(xterm_like(256, true));
        const console::terminal::CursorPosition after_first{true, true, row, first + 1};
        const std::size_t move = console::terminal::cheapest_move(after_first, row, second).cost;
        EXPECT_LE(frame[1] - frame[0], move + 1) << output;
    }
}

}  // namespace
