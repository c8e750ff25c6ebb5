/*
 * Tests of the game's screen routines, run on the headless console and judged by the characters
 * and attributes left in its 80 by 25 cells. The fixture first covers the screen with marks. A
 * test then takes a snapshot, calls a routine, checks the cells it should have painted and
 * compares the rest with the snapshot through expect_untouched_outside. The snapshot must come
 * after any set-up painting and before the call under test. Tests that loop over cases call SetUp
 * themselves when each case needs a fresh screen.
 */
#include "game/screens.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "game/version.h"
#include "tests/support/headless_game.h"
#include "tests/support/screen_texts.h"
#include "tests/support/title.h"

namespace {

using headless_game::attribute_at;
using headless_game::Cells;
using headless_game::row_text;
using headless_game::snapshot;

// A region a routine may paint: row, columns first..last.
struct Span {
    std::int32_t row;
    std::int32_t first;
    // Inclusive, so {0, 0, 27} covers 28 cells. With last at -1 the span covers none.
    std::int32_t last;
};

// Every cell outside the spans must equal its value in before.
void expect_untouched_outside(const Cells& before, const std::vector<Span>& spans) {
    const Cells after = snapshot();
    // Cells run row by row: index 164 is row 2, column 4, and 2000 is 25 rows of 80.
    for (std::int32_t i = 0; i < 2000; ++i) {
        bool inside = false;
        for (const Span& s : spans)
            inside = inside || (i / 80 == s.row && i % 80 >= s.first && i % 80 <= s.last);
        // Cells inside a span are skipped, not checked, so the caller has to test their contents
        // itself.
        if (!inside) {
            EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)])
                << "cell " << i % 80 << "," << i / 80 << " changed";
        }
    }
}

class Screens : public testing::Test {
  protected:
    // Every cell gets a mark no routine paints, so a stray write shows.
    void SetUp() override {
        console::headless_reset();
        // The row stays 0 while i runs far past column 79, so the fill relies on put_cell treating
        // column and row as one running index.
        for (std::int32_t i = 0; i < 2000; ++i) console::put_cell(i, 0, '~', 5, 3);
    }
};

struct VersionCase {
    std::int32_t major;
    std::int32_t minor;
    std::int32_t patch;
    std::string_view text;
    const char* reason;
};

// The major and minor fields are one place wide and the patch field three; a value that does not
// fit turns its whole field into stars. The lowest 32-bit value is written as a subtraction
// because 2147483648 alone does not fit a 32-bit int.
constexpr auto version_cases = std::to_array<VersionCase>({
    {1, 1, 200, "1.1.200", "the game's own version"},
    {1, 1, 5, "1.1.  5", "digits stand right-aligned in the patch field"},
    {0, 0, 0, "0.0.  0", "zero still shows one digit"},
    {1, 1, 1000, "1.1.***", "four digits overflow the patch field"},
    {10, 1, 200, "*.1.200", "two digits overflow the major field"},
    {1, -1, 200, "1.*.200", "a sign needs a place of its own"},
    {1, 1, -5, "1.1. -5", "the sign stands right before the digits"},
    {1, 1, -99, "1.1.-99", "the widest negative patch that fits"},
    {1, 1, -100, "1.1.***", "one place too many with its sign"},
    {9, 9, 999, "9.9.999", "the largest values that fit"},
    {-2147483647 - 1, 1, 2147483647, "*.1.***", "the ends of the 32-bit range"},
});

TEST_F(Screens, ShowTitleWritesTheVersionFields) {
    for (const VersionCase& c : version_cases) {
        SCOPED_TRACE(c.reason);
        // The screen is not reset between cases, so each call must overwrite the whole field:
        // after "1.1.200", the blanks of "1.1.  5" have to erase the old digits.
        game::show_title(c.major, c.minor, c.patch, 0);
        // The 28 cells are the fixed title text of 21 characters and the seven of the version.
        EXPECT_EQ(row_text(0, 0, 27), std::string(screen_texts::title_line) + std::string(c.text));
    }
}

TEST_F(Screens, ShowTitleWithoutCreditsPaintsOnlyTheTitle) {
    const Cells before = snapshot();
    game::show_title(game::version_major, game::version_minor, game::version_patch, 0);
    EXPECT_EQ(row_text(0, 0, 27), test_support::game_title());
    for (std::int32_t column = 0; column <= 27; ++column) EXPECT_EQ(attribute_at(column, 0), 7);
    expect_untouched_outside(before, {{0, 0, 27}});
}

TEST_F(Screens, ShowTitleWithCreditsPaintsTwoFullCreditLines) {
    // Any of these nonzero values must bring up the credits, a negative one included.
    for (const std::int32_t credits : {1, 2, -1}) {
        SCOPED_TRACE(testing::Message() << "credits " << credits);
        // The framework runs SetUp once per test, not per pass. Without this call the second pass
        // would find the first one's credit lines on the screen and pass even if nothing were
        // painted.
        SetUp();
        const Cells before = snapshot();
        game::show_title(game::version_major, game::version_minor, game::version_patch, credits);
        // The lines are exactly 44 and 76 long: their last cells hold text.
        EXPECT_NE(row_text(1, 43, 43), " ");
        EXPECT_NE(row_text(2, 75, 75), " ");
        for (std::int32_t column = 0; column <= 43; ++column) EXPECT_EQ(attribute_at(column, 1), 7);
        for (std::int32_t column = 0; column <= 75; ++column) EXPECT_EQ(attribute_at(column, 2), 7);
        expect_untouched_outside(before, {{0, 0, 27}, {1, 0, 43}, {2, 0, 75}});
    }
}

TEST_F(Screens, ShowInstructionsPaintsSevenLinesAndNothingElse) {
    const Cells before = snapshot();
    game::show_instructions();
    std::vector<Span> painted;
    // The title screen's rows below the two credit lines.
    for (const screen_texts::TitleRow& line : screen_texts::title_screen) {
        if (line.row <= 2) continue;
        SCOPED_TRACE(testing::Message() << "row " << line.row);
        // The cast comes before the subtraction, so an empty text would give -1 rather than wrap
        // around as an unsigned size.
        const auto last = static_cast<std::int32_t>(line.text.size()) - 1;
        EXPECT_EQ(row_text(line.row, 0, last), line.text);
        for (std::int32_t column = 0; column <= last; ++column)
            EXPECT_EQ(attribute_at(column, line.row), line.colour);
        painted.push_back({line.row, 0, last});
    }
    // The loop checks only what the table lists, so a table short of rows would otherwise go
    // unnoticed here.
    EXPECT_EQ(painted.size(), 7U);
    expect_untouched_outside(before, painted);
}

// The title screen as start-up leaves it: every cell not painted keeps the
// grey blank of clear_screen.
TEST_F(Screens, TitleScreenLeavesEveryOtherCellAGreyBlank) {
    // Replaces the fixture's marks, which would otherwise remain in every unpainted cell.
    console::clear_screen();
    game::show_title(game::version_major, game::version_minor, game::version_patch, 1);
    game::show_instructions();
    // Indexed by row, each value is the first column after that row's text. Only 13 values are
    // given; the other 12 are zero, so rows 13 to 24 must be blank from column 0.
    const std::array<std::int32_t, 25> text_length = {28, 44, 76, 0,  70, 71, 71,
                                                      66, 49, 0,  43, 0,  23};
    for (std::int32_t row = 0; row < 25; ++row) {
        for (std::int32_t column = text_length[static_cast<std::size_t>(row)]; column < 80;
             ++column) {
            EXPECT_EQ(console::headless_character(row * 80 + column), ' ') << column << "," << row;
            EXPECT_EQ(attribute_at(column, row), 7) << column << "," << row;
        }
    }
}

struct KittenCase {
    std::int32_t symbol;
    std::int32_t colour;
    const char* reason;
};

constexpr auto kitten_cases = std::to_array<KittenCase>({
    {'k', 12, "an ordinary kitten"},
    {'#', 14, "a kitten that looks like the robot, told apart by colour"},
    {'}', 1, "the last symbol and the darkest colour"},
});

TEST_F(Screens, AnimateFoundEndsWithRobotKittenAndHearts) {
    for (const KittenCase& c : kitten_cases) {
        SCOPED_TRACE(c.reason);
        SetUp();
        const Cells before = snapshot();
        // Read after SetUp, so the difference at the end covers the animation alone.
        const std::uint32_t start = console::headless_clock();
        game::animate_found(c.symbol, c.colour);
        // The three cells on either side of the pair in row 1 must end as blanks with attribute 0,
        // not the grey 7 of a cleared screen.
        for (const std::int32_t column : {72, 73, 74, 77, 78, 79}) {
            EXPECT_EQ(console::headless_character(80 + column), ' ') << column;
            EXPECT_EQ(attribute_at(column, 1), 0) << column;
        }
        EXPECT_EQ(console::headless_character(80 + 75), '#');
        EXPECT_EQ(attribute_at(75, 1), 7);
        EXPECT_EQ(console::headless_character(80 + 76), c.symbol);
        EXPECT_EQ(attribute_at(76, 1), c.colour);
        for (const std::int32_t column : {75, 76}) {
            // Character 3 is the heart in the PC character set.
            EXPECT_EQ(console::headless_character(column), 3);
            EXPECT_EQ(attribute_at(column, 0), 12);
        }
        // Only the final screen is compared, but a stray write from an earlier frame would still
        // show unless it was put back.
        expect_untouched_outside(before, {{1, 72, 79}, {0, 75, 76}});
        // Four frames of a second each on the virtual clock.
        EXPECT_EQ(console::headless_clock() - start, 4000u);
    }
}

struct PromptCase {
    console::BiosKey answer;
    bool again;
};

// Both cases of a letter share a scan code, and ignored_keys holds the same codes with other
// characters, so the character must decide.
constexpr auto prompt_answers = std::to_array<PromptCase>({
    {{'Y', 0x15, 0}, true},
    {{'y', 0x15, 0}, true},
    {{'N', 0x31, 0}, false},
    {{'n', 0x31, 0}, false},
});

// Keys that must not answer, each with a reason.
constexpr auto ignored_keys = std::to_array<console::BiosKey>({
    {'\r', 0x1C, 0},  // Enter
    {27, 0x01, 0},    // Esc
    {'q', 0x10, 0},   // quits a game, not the prompt
    {3, 0x2E, 1},     // Ctrl-C
    {0, 0x48, 0},     // Up
    {0, 0x50, 0},     // Down
    {0, 0x4B, 0},     // Left
    {0, 0x4D, 0},     // Right
    {25, 0x15, 1},    // Ctrl-Y: Y's scan code, another character
    {0, 0x15, 0},     // Alt-Y: Y's scan code, no character
    {14, 0x31, 1},    // Ctrl-N
});

TEST_F(Screens, AskPlayAgainAnswersOnlyToYAndN) {
    for (const PromptCase& c : prompt_answers) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer.character);
        SetUp();
        game::show_title(game::version_major, game::version_minor, game::version_patch, 0);
        // Hearts at columns 75 and 76, as animate_found leaves them, give the prompt something it
        // must not erase.
        console::print_text(75, 0, "\x03\x03", 12, 0);
        const Cells before = snapshot();
        // All eleven ignored keys wait ahead of the answer, so the one call has to discard them
        // and make exactly 12 reads.
        for (const console::BiosKey& key : ignored_keys) console::headless_push_key(key);
        console::headless_push_key(c.answer);
        console::headless_push_key({'n', 0x31, 0});  // must stay queued
        const std::int32_t reads_before = console::headless_key_reads();
        EXPECT_EQ(game::ask_play_again(), c.again);
        EXPECT_EQ(console::headless_key_reads() - reads_before,
                  static_cast<std::int32_t>(ignored_keys.size()) + 1);
        // The prompt's 32 characters cover the 28-cell title completely.
        EXPECT_EQ(row_text(0, 0, 31), screen_texts::again_prompt);
        for (std::int32_t column = 0; column <= 31; ++column)
            EXPECT_EQ(attribute_at(column, 0), 15);
        expect_untouched_outside(before, {{0, 0, 31}});  // no echo; the hearts stay
        // Taking the spare key proves it was left in the queue and also removes it before the next
        // case.
        EXPECT_EQ(console::wait_key().character, 'n');
    }
}

}  // namespace
