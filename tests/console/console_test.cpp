#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"

namespace {

class Console : public testing::Test {
  protected:
    void SetUp() override { console::headless_reset(); }
    void TearDown() override { console::headless_reset(); }
};

struct CellCase {
    std::int32_t column;
    std::int32_t row;
    std::int32_t index;  // where the character lands; -1 for nowhere
};

constexpr auto cell_cases = std::to_array<CellCase>({
    {79, 0, 79},     // last cell of the title line
    {80, 0, 80},     // one further is the first cell of row 1
    {-1, 1, 79},     // a negative column reaches back into the row above
    {79, 24, 1999},  // the last cell
    {0, 25, -1},     // below the screen
    {-1, 0, -1},     // before the first cell
});

// The cell is row * 80 + column and only that sum is checked against 0..1999: column -1 of row 1
// is 80 - 1 = 79, and row 25 starts at 2000, one past the end.
TEST_F(Console, PutCellChecksOnlyTheLinearIndex) {
    for (const CellCase& c : cell_cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.row);
        console::headless_reset();
        console::clear_screen();
        console::put_cell(c.column, c.row, 'x', 15, 0);
        std::int32_t found = -1;
        for (std::int32_t i = 0; i < 2000; ++i)
            if (console::headless_character(i) == 'x') found = i;
        EXPECT_EQ(found, c.index);
    }
}

struct TextCase {
    std::int32_t column;
    std::int32_t row;
    std::string_view text;
    std::int32_t first_index;  // cell of text[0], may lie off the screen
    const char* why;
};

constexpr auto text_cases = std::to_array<TextCase>({
    {72, 24, "0123456789", 1992, "the last two characters fall off the screen"},
    {76, 0, "abcdefgh", 76, "runs on from column 79 into the next row"},
    {-3, 0, "abcdef", -3, "the first three cells lie before the screen"},
    {0, 1, "tail    ", 80, "trailing blanks are painted too"},
});

// Compares the whole screen, so a character in the wrong place fails as surely as a missing one.
// For the text begun at column -3, cell 0 has offset 0 - (-3) = 3 and must show 'd'.
TEST_F(Console, PrintTextPaintsEveryCharacterCellByCell) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(c.why);
        console::headless_reset();
        console::clear_screen();
        console::print_text(c.column, c.row, c.text, 12, 0);
        for (std::int32_t index = 0; index < 2000; ++index) {
            const std::int32_t offset = index - c.first_index;
            const bool painted = offset >= 0 && offset < static_cast<std::int32_t>(c.text.size());
            ASSERT_EQ(
                console::headless_character(index),
                painted ? static_cast<std::uint8_t>(c.text[static_cast<std::size_t>(offset)]) : ' ')
                << "cell " << index;
            // For trailing blanks this is the telling check: a painted blank differs from a
            // cleared cell only in its attribute, 0x0C against 0x07.
            ASSERT_EQ(console::headless_attribute(index), painted ? 0x0C : 0x07)
                << "cell " << index;
        }
    }
}

struct AttributeCase {
    std::int32_t foreground;
    std::int32_t background;
    std::uint8_t attribute;
    const char* why;
};

constexpr auto attribute_cases = std::to_array<AttributeCase>({
    {7, 0, 0x07, "grey on black"},
    {23, 0, 0x07, "only the low four bits of the foreground count"},
    {7, 17, 0x17, "17 * 16 = 272 keeps 16 within the byte"},
    {15, 15, 0xFF, "white on white"},
    {0, 16, 0x00, "16 * 16 leaves nothing of the background"},
    {-1, 0, 0x0F, "a negative foreground keeps its low bits"},
});

// The byte is background * 16 plus the low four bits of the foreground, cut to eight bits.
// put_cell and make_attribute are held to the same table so that they cannot drift apart.
TEST_F(Console, AttributeByteHoldsBackgroundHighAndForegroundLow) {
    for (const AttributeCase& c : attribute_cases) {
        SCOPED_TRACE(c.why);
        console::put_cell(5, 5, '*', c.foreground, c.background);
        EXPECT_EQ(console::headless_attribute(5 * 80 + 5), c.attribute);
        EXPECT_EQ(console::make_attribute(c.foreground, c.background), c.attribute);
    }
}

TEST_F(Console, ClearScreenLeavesGreyBlanksAndTheCursorAlone) {
    // Row 0 with columns up to 1999 reaches the whole screen, since put_cell checks only the
    // linear index. Colour 14 on 3 is not grey on black, so a cell whose attribute clear_screen
    // missed shows up.
    for (std::int32_t i = 0; i < 2000; ++i) console::put_cell(i, 0, static_cast<char>(i), 14, 3);
    console::set_cursor(0);
    console::clear_screen();
    for (std::int32_t i = 0; i < 2000; ++i) {
        ASSERT_EQ(console::headless_character(i), ' ') << "cell " << i;
        ASSERT_EQ(console::headless_attribute(i), 0x07) << "cell " << i;
    }
    EXPECT_EQ(console::headless_cursor_shape(), console::cursor_shape_hidden);
}

// A PC cursor shape holds the start line in its high byte, where bit 0x20 hides the cursor: 0x2607
// is 0x0607 with that bit set.
TEST_F(Console, SetCursorSetsTheShapeOnAnyNonzeroValue) {
    console::set_cursor(0);
    EXPECT_EQ(console::headless_cursor_shape(), 0x2607);
    console::set_cursor(-1);
    EXPECT_EQ(console::headless_cursor_shape(), 0x0607);
    console::set_cursor(0);
    console::set_cursor(2);
    EXPECT_EQ(console::headless_cursor_shape(), 0x0607);
}

TEST_F(Console, WaitKeyReturnsKeysInTheOrderStruck) {
    console::headless_push_key({'q', 0x10, 0});
    console::headless_push_key({3, 0x2E, 1});
    console::headless_push_key({0, 0x48, 0});
    console::headless_push_key({0xE0, 0xE0, false});
    const console::KeyEvent first = console::wait_key();
    EXPECT_EQ(first.character, 'q');
    EXPECT_EQ(first.scan_code, 0x10);
    EXPECT_EQ(first.ctrl, 0);
    const console::KeyEvent second = console::wait_key();
    EXPECT_EQ(second.character, 3);
    EXPECT_EQ(second.scan_code, 0x2E);
    EXPECT_EQ(second.ctrl, 1);
    const console::KeyEvent third = console::wait_key();
    EXPECT_EQ(third.character, 0);
    EXPECT_EQ(third.scan_code, 0x48);
    EXPECT_EQ(third.ctrl, 0);
    EXPECT_EQ(console::wait_key().scan_code, -32) << "the scan code is sign-extended from its byte";
    EXPECT_EQ(console::headless_key_reads(), 4);
}

console::BiosKey no_key() {
    return console::no_scripted_key;
}

// A script without the key the game waits for ends the test at once, with
// one message, however the game would go on asking.
TEST_F(Console, AReadTheScriptHasNoKeyForEndsTheTest) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The loop never ends by itself, so the check passes only if wait_key ends the process. The
    // pattern is anchored at both ends, so a second message would not match.
    EXPECT_DEATH(
        {
            console::headless_set_key_source(no_key);
            for (;;) static_cast<void>(console::wait_key());
        },
        "^headless console: the key script has no key for this read\n$");
    // The key source set above existed only in the child process. Here there is neither a source
    // nor a queued key, which gives the other message.
    EXPECT_DEATH(
        {
            for (;;) static_cast<void>(console::wait_key());
        },
        "^headless console: the key script ran out\n$");
}

TEST_F(Console, KeysStruckDuringADelayWaitInOrder) {
    console::headless_push_key({'a', 0x1E, 0});
    console::headless_push_key({'b', 0x30, 0});
    console::delay_ms(1000);
    EXPECT_EQ(console::headless_key_reads(), 0) << "a delay does not look at the keyboard";
    EXPECT_EQ(console::wait_key().character, 'a');
    EXPECT_EQ(console::wait_key().character, 'b');
}

// Keys still queued after a read move to the front as the next wait
// gathers more: whatever the front was, each key comes once, in order. The
// headless host brings one key a wait; on a started console each clock step
// of a delay is a wait.
TEST_F(Console, KeysLeftQueuedKeepTheirOrderThroughTheNextWait) {
    const char* error_text = nullptr;
    ASSERT_EQ(console::start_console({}, error_text), console::console_started);
    for (const std::uint8_t c : {'a', 'b', 'c', 'd'}) console::headless_push_key({c, 0x1E, 0});
    console::delay_ms(100);
    EXPECT_EQ(console::wait_key().character, 'a');
    console::delay_ms(100);
    EXPECT_EQ(console::wait_key().character, 'b');
    EXPECT_EQ(console::wait_key().character, 'c');
    EXPECT_EQ(console::wait_key().character, 'd');
    console::leave_console({});
}

struct DelayCase {
    std::uint32_t start_ms;
    std::uint32_t grain_ms;
    std::uint32_t wait_ms;
    std::uint32_t end_ms;  // the virtual clock when delay_ms returns
    std::int32_t waits;    // how often the clock was waited on
    const char* why;
};

// The stand-in's clock steps are known ahead, as a real host's are: a wait
// sleeps through the readings at which it cannot end, in one wait of the
// host up to a minute.
constexpr auto delay_cases = std::to_array<DelayCase>({
    {0, 10, 1000, 1000, 1, "a clock of hundredths ends on the target"},
    {12340, 10, 20, 12360, 1, "a short wait"},
    // Readings 55 ms apart give advances of 5 or 6 hundredths, so adjust is
    // 25 or 30: at clock 990 (reading 990 after 930) the target 1000 is
    // within 30 and the wait ends, the advance nearest to 1000.
    {0, 55, 1000, 990, 1, "ends at the clock advance nearest the target"},
    {0, 55, 1040, 1045, 1, "the next advance when that is nearer"},
    {86399500, 10, 1000, 500, 1, "across midnight: as long as any other wait"},
    {86399990, 10, 10, 0, 1, "ends exactly at midnight"},
    // Steps of 55 ms do not divide the day: the first after midnight is
    // shorter, and the readings count from 0 again.
    {86399900, 55, 200, 110, 1, "across midnight in steps of 55 ms"},
    // The first advance after midnight brings adjust 25, more than the
    // target 10: the wait ends there, as a short wait does at any other time.
    {0, 55, 10, 55, 1, "a short wait begun at midnight"},
    {12345, 55, 10, 12375, 1, "the same short wait later in the day"},
    {5000, 1, 1000, 6000, 1, "a clock of milliseconds"},
    {0, 55, 100000, 99990, 2, "longer than one wait of the host"},
});

std::int32_t clock_waits = 0;

TEST_F(Console, DelayMsWaitsOnTheTimeOfDay) {
    for (const DelayCase& c : delay_cases) {
        SCOPED_TRACE(c.why);
        console::headless_reset();
        console::headless_set_clock_grain(c.grain_ms);
        console::headless_set_clock(c.start_ms);
        clock_waits = 0;
        console::headless_set_clock_watcher([] { ++clock_waits; });
        console::delay_ms(c.wait_ms);
        EXPECT_EQ(console::headless_clock(), c.end_ms);
        EXPECT_EQ(clock_waits, c.waits);
    }
}

TEST_F(Console, DelayOfZeroReturnsWithoutReadingTheClock) {
    console::headless_set_clock(5000);
    console::delay_ms(0);
    EXPECT_EQ(console::headless_clock_reads(), 0);
    EXPECT_EQ(console::headless_clock(), 5000u);
}

TEST_F(Console, TickCountRunsFromMidnight) {
    // A grain of 1 ms lets the clock show the exact time asked for. A tick lasts about 54.9 ms, so
    // 55 ms is just past the first.
    const auto ticks_at = [](std::uint32_t ms) {
        console::headless_set_clock_grain(1);
        console::headless_set_clock(ms);
        return console::read_tick_count();
    };
    EXPECT_EQ(ticks_at(0), 0u);
    EXPECT_EQ(ticks_at(55), 1u);
    // 65543 is 65536 + 7; a count cut to 16 bits would give 7.
    EXPECT_EQ(ticks_at(3600000), 65543u) << "past 65535 the high word counts";
    EXPECT_EQ(ticks_at(86399999), 1573039u);
}

}  // namespace
