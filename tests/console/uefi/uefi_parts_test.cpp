// The UEFI host's pure parts: firmware keys as the BIOS would queue them,
// the runs of changed cells written to the firmware's console, and the
// clock carried on from the firmware's time of day.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/facts/glyphs.h"
#include "console/facts/pc_keyboard.h"
#include "console/uefi/clock.h"
#include "console/uefi/keys.h"
#include "console/uefi/screen_runs.h"

namespace {

using console::BiosKey;
using namespace console::uefi;

// These shift states carry the valid flag along with the key's own bit. One row below passes
// left_control_pressed without the flag and still expects Ctrl, because its character is already
// the control code 3.
constexpr std::uint32_t ctrl = shift_state_valid | left_control_pressed;
constexpr std::uint32_t alt = shift_state_valid | right_alt_pressed;
constexpr std::uint32_t shift = shift_state_valid | left_shift_pressed;

struct KeyCase {
    const char* name;
    FirmwareKey key;
    BiosKey expected;
};

// A firmware key is written as scan code, character and shift state, the expected key as
// character, scan code and Ctrl. Ctrl may arrive as a shift state with a letter or as a control
// code alone: u'q' with ctrl and a bare 0x11 both have to give character 0x11 on key 0x10. Enter,
// Backspace and Tab are control codes as well, but without a shift state they are plain keys.
TEST(UefiKeys, GiveTheKeystrokesOfThePc) {
    const auto cases = std::to_array<KeyCase>({
        {"up", {efi_scan_up, 0, 0}, {0, 0x48, false}},
        {"down", {efi_scan_down, 0, 0}, {0, 0x50, false}},
        {"left", {efi_scan_left, 0, 0}, {0, 0x4B, false}},
        {"right", {efi_scan_right, 0, 0}, {0, 0x4D, false}},
        {"home", {efi_scan_home, 0, 0}, {0, 0x47, false}},
        {"page down", {efi_scan_page_down, 0, 0}, {0, 0x51, false}},
        {"F1", {efi_scan_f1, 0, 0}, {0, 0x3B, false}},
        {"F10", {efi_scan_f1 + 9, 0, 0}, {0, 0x44, false}},
        {"F12", {efi_scan_f12, 0, 0}, {0, 0x58, false}},
        {"Esc", {efi_scan_escape, 0, 0}, {0x1B, 0x01, false}},
        {"ctrl up", {efi_scan_up, 0, ctrl}, {0, 0x48, true}},
        {"q", {0, u'q', 0}, {'q', 0x10, false}},
        {"Q with shift", {0, u'Q', shift}, {'Q', 0x10, false}},
        {"q with ctrl, as a letter", {0, u'q', ctrl}, {0x11, 0x10, true}},
        {"ctrl-q, as a control code", {0, 0x11, 0}, {0x11, 0x10, true}},
        {"q with alt", {0, u'q', alt}, {0, 0x10, false}},
        {"ctrl-c, as the firmware gives it", {0, 3, ctrl}, {3, 0x2E, true}},
        {"ctrl-c with no shift state", {0, 3, left_control_pressed}, {3, 0x2E, true}},
        {"y", {0, u'y', 0}, {'y', 0x15, false}},
        {"n", {0, u'n', 0}, {'n', 0x31, false}},
        {"space", {0, u' ', 0}, {' ', 0x39, false}},
        {"enter", {0, u'\r', 0}, {'\r', 0x1C, false}},
        {"ctrl-enter", {0, u'\r', ctrl}, {'\n', 0x1C, true}},
        {"backspace", {0, u'\b', 0}, {'\b', 0x0E, false}},
        {"tab", {0, u'\t', 0}, {'\t', 0x0F, false}},
        {"a pound sign, CP437 9Ch", {0, u'\u00A3', 0}, {0x9C, 0, false}},
    });
    for (const KeyCase& c : cases) {
        // No row expects 0xEE, so a character or scan code that translate_key leaves unwritten
        // shows up as a mismatch.
        BiosKey got{0xEE, 0xEE, false};
        ASSERT_TRUE(translate_key(c.key, got)) << c.name;
        EXPECT_EQ(got.character, c.expected.character) << c.name;
        EXPECT_EQ(got.scan_code, c.expected.scan_code) << c.name;
        EXPECT_EQ(got.ctrl, c.expected.ctrl) << c.name;
    }
}

TEST(UefiKeys, GiveNoneForKeysThePcDoesNotQueue) {
    BiosKey got{};
    EXPECT_FALSE(translate_key({0, 0, shift}, got)) << "a modifier alone";
    EXPECT_FALSE(translate_key({0x48, 0, 0}, got)) << "a scan code UEFI has not defined";
    EXPECT_FALSE(translate_key({0, u'\u20AC', 0}, got)) << "no euro sign in CP437";
}

using Video = std::array<std::uint8_t, console::video_bytes>;

// Characters and attributes share one array, and character_byte and attribute_byte turn a cell's
// index into its two places there. The tests start from such a screen so that just the cells they
// put count as changed.
Video blank_screen(std::uint8_t attribute) {
    Video video{};
    for (std::int32_t i = 0; i < console::screen_cells; ++i) {
        video[console::character_byte(i)] = ' ';
        video[console::attribute_byte(i)] = attribute;
    }
    return video;
}

void put(Video& video, std::int32_t column, std::int32_t row, const std::string& text,
         std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cells are numbered row by row, so column 0 of row 1 is cell 80. Nothing is clipped: text
        // past the last column runs on into the next row, and text past the last cell would leave
        // the array.
        const auto index = row * console::screen_columns + column + static_cast<std::int32_t>(i);
        video[console::character_byte(index)] = static_cast<std::uint8_t>(text[i]);
        video[console::attribute_byte(index)] = attribute;
    }
}

// Holds its own copy of a run's text, so that the runs can be gathered in a vector and compared as
// a whole through the defaulted operator.
struct Written {
    std::int32_t row;
    std::int32_t column;
    std::uint8_t attribute;
    std::u16string text;
    bool operator==(const Written&) const = default;
};

// The PC's glyphs, but for the heart, which this console cannot show.
GlyphTable glyph_table() {
    // The cast to char16_t loses nothing, since the PC's glyphs all lie below U+10000.
    GlyphTable glyphs{};
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
        glyphs[byte] =
            static_cast<char16_t>(console::cp437_code_point(static_cast<std::uint8_t>(byte)));
    glyphs[3] = u'v';
    return glyphs;
}

// Gathers the runs until next_run finds no more. shown is changed on the way: it takes over the
// new cells, so a second call with the same video finds nothing.
std::vector<Written> runs_between(Video& shown, const Video& video) {
    static const GlyphTable glyphs = glyph_table();
    std::vector<Written> runs;
    std::int32_t from = 0;
    CellRun run{};
    while (next_run(shown, video, glyphs, from, run))
        runs.push_back({run.row, run.column, run.attribute, std::u16string(run.text.data())});
    return runs;
}

// The cells of "ab" and "c" touch, yet the change from 0x07 to 0x0F splits them into two runs. The
// heart comes out as the table's v, and the diamond beside it stays in the same run.
TEST(UefiScreenRuns, WriteOnlyTheChangedCellsARunPerAttribute) {
    Video shown = blank_screen(0x07);
    Video video = shown;
    put(video, 0, 0, "ab", 0x07);
    put(video, 2, 0, "c", 0x0F);
    put(video, 78, 0, "d", 0x1E);
    put(video, 0, 1, "e", 0x1E);          // the next row: a run of its own
    put(video, 10, 5, "\x03\x04", 0x0C);  // a heart the console cannot show, a diamond
    EXPECT_EQ(runs_between(shown, video), (std::vector<Written>{{0, 0, 0x07, u"ab"},
                                                                {0, 2, 0x0F, u"c"},
                                                                {0, 78, 0x1E, u"d"},
                                                                {1, 0, 0x1E, u"e"},
                                                                {5, 10, 0x0C, u"v\u2666"}}));
    EXPECT_EQ(shown, video);
    EXPECT_TRUE(runs_between(shown, video).empty()) << "nothing changed since";
}

// A blank shows just its background, the high half of the attribute. Going from 0x07 to 0x00
// leaves background 0, so the three blanks in column 0 give no run, and for the same reason the
// blank between x and y splits them.
TEST(UefiScreenRuns, BlanksOfOneBackgroundLookAlike) {
    Video shown = blank_screen(0x07);
    Video video = shown;
    put(video, 0, 3, "   ", 0x00);  // the board's blanks: attribute 0
    put(video, 5, 3, "x y", 0x02);  // the blank between shows as it is
    put(video, 20, 3, " ", 0x10);   // another background shows
    put(video, 30, 3, "v", 0x03);
    // The blank in column 31 has background 1 and can't join v, whose background is 0. Then w
    // needs its own foreground and starts a run with 0x13. The blank after it, 0x17, differs from
    // w in foreground alone, which a blank doesn't show, so it joins as "w ".
    put(video, 31, 3, " ", 0x10);  // and a changed blank joins a run of its background
    put(video, 32, 3, "w", 0x13);
    put(video, 33, 3, " ", 0x17);
    EXPECT_EQ(runs_between(shown, video), (std::vector<Written>{{3, 5, 0x02, u"x"},
                                                                {3, 7, 0x02, u"y"},
                                                                {3, 20, 0x10, u" "},
                                                                {3, 30, 0x03, u"v"},
                                                                {3, 31, 0x10, u" "},
                                                                {3, 32, 0x13, u"w "}}));
}

TEST(UefiScreenRuns, LeaveTheBottomRightCellAlone) {
    Video shown = blank_screen(0x07);
    Video video = shown;
    // The text covers columns 77 to 79 of the last row. The run stops after column 78, although
    // the c in the corner cell has changed too.
    put(video, 77, 24, "abc", 0x07);
    EXPECT_EQ(runs_between(shown, video), (std::vector<Written>{{24, 77, 0x07, u"ab"}}));
}

TEST(UefiScreenRuns, DropTheBlinkBit) {
    Video shown = blank_screen(0x07);
    Video video = shown;
    // Bit 7 of an attribute is the blink bit: 0x9E without it is 0x1E, yellow on blue.
    put(video, 0, 0, "z", 0x9E);
    EXPECT_EQ(runs_between(shown, video), (std::vector<Written>{{0, 0, 0x1E, u"z"}}));
}

TEST(UefiClock, CountsOnFromTheFirmwaresTimeAcrossMidnight) {
    // The last argument counts nanoseconds, so this is half a second before midnight, 86399500 ms
    // into the day.
    const std::uint32_t start = ms_of_day(23, 59, 59, 500000000);
    EXPECT_EQ(start, console::ms_per_day - 500);
    EXPECT_EQ(ms_after(start, 0), console::ms_per_day - 500);
    // The elapsed time counts in hundredths of a second: 49 of them are 490 ms, which leaves 10 ms
    // of the day. With 50 the sum reaches the day's length and wraps to 0, and 150 end up 1000 ms
    // past midnight.
    EXPECT_EQ(ms_after(start, 49), console::ms_per_day - 10);
    EXPECT_EQ(ms_after(start, 50), 0U) << "midnight";
    EXPECT_EQ(ms_after(start, 150), 1000U);
    // A day has 8640000 hundredths, so three whole days drop out and the 7 left over make 70 ms.
    EXPECT_EQ(ms_after(0, std::uint64_t{8640000} * 3 + 7), 70U) << "three days on";
    EXPECT_EQ(ms_of_day(24, 0, 0, 0), 0U) << "a clock never set";
    // A nanosecond field of a full second is out of range, and the whole time falls back to 0,
    // even though the hour is valid.
    EXPECT_EQ(ms_of_day(12, 0, 0, 1000000000), 0U);
}

}  // namespace
