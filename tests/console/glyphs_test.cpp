// The tables that decide how a cell looks on every platform: the CP437
// glyphs and their ASCII stand-ins.
#include "console/facts/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

// Decodes one UTF-8 character; -1 when the bytes are not exactly one.
std::int64_t decode_single(std::string_view text) {
    // The lead byte is read next, so an empty string has to leave here.
    if (text.empty()) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The high bits of the lead byte give the length. Zero stands for a stray continuation byte or
    // a lead of four bytes or more, so a character above U+FFFF counts as malformed too.
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                                                       : 0;
    if (length == 0 || text.size() != length) return -1;
    // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three. For E2 98
    // BA the lead leaves 2, the next byte makes it 0x98 and the last 0x263A, the smiling face.
    std::int64_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return -1;
        code_point = code_point << 6 | (next & 0x3F);
    }
    // An overlong form is refused: C0 80 has the right shape but decodes to 0, below the 0x80 that
    // two bytes must reach.
    const std::int64_t shortest = length == 1 ? 0 : length == 2 ? 0x80 : 0x800;
    return code_point >= shortest ? code_point : -1;
}

TEST(Glyphs, EveryByteShowsAsOnePrintableCharacter) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        const auto b = static_cast<std::uint8_t>(byte);
        const std::int64_t code_point = decode_single(console::cp437_utf8(b));
        // The code point is unsigned before it is widened, so it can't equal the -1 of a malformed
        // glyph. A failure here ends the test, as the range checks below would mean nothing.
        ASSERT_EQ(code_point, static_cast<std::int64_t>(console::cp437_code_point(b)));
        EXPECT_GE(code_point, 0x20) << "no C0 control";
        EXPECT_NE(code_point, 0x7F) << "no DEL";
        EXPECT_FALSE(code_point >= 0x80 && code_point < 0xA0) << "no C1 control";
        const char stand_in = console::cp437_ascii(b);
        EXPECT_TRUE(stand_in >= 0x20 && stand_in <= 0x7E) << "stand-in " << int(stand_in);
    }
}

struct GlyphCase {
    std::uint8_t byte;
    char32_t code_point;
    const char* name;
};

constexpr auto glyph_cases = std::to_array<GlyphCase>({
    {0, U' ', "NUL shows as a blank"},
    {32, U' ', "space"},
    {255, U' ', "the last byte is a blank too"},
    {1, U'\u263A', "smiling face"},
    {3, U'\u2665', "heart, the found animation's"},
    {9, U'\u25CB', "circle, not a tab"},
    {10, U'\u25D9', "inverse circle, not a line feed"},
    {13, U'\u266A', "note, not a carriage return"},
    {26, U'\u2192', "right arrow"},
    {27, U'\u2190', "left arrow, not ESC"},
    {65, U'A', "ASCII stays ASCII"},
    {127, U'\u2302', "house, not DEL"},
    {128, U'\u00C7', "C cedilla"},
    {155, U'\u00A2', "cent"},
    {176, U'\u2591', "light shade"},
    {196, U'\u2500', "horizontal line"},
    {219, U'\u2588', "full block"},
    {225, U'\u00DF', "sharp s doubling as beta"},
    {227, U'\u03C0', "pi"},
    {254, U'\u25A0', "black square"},
});

TEST(Glyphs, KnownBytesShowTheirCp437Characters) {
    for (const GlyphCase& c : glyph_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::cp437_code_point(c.byte), c.code_point);
    }
}

TEST(Glyphs, OnlyTheThreeBlanksShare) {
    std::set<char32_t> seen;
    // The loop leaves out 0, 32 and 255, which all show as U+0020: they would repeat in the set,
    // and one code point can't lead back to three bytes.
    for (int byte = 1; byte < 255; ++byte) {
        if (byte == 32) continue;
        const char32_t code_point = console::cp437_code_point(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(seen.insert(code_point).second) << "byte " << byte << " repeats a glyph";
        EXPECT_EQ(console::cp437_byte_of(code_point), byte) << "the way back from Unicode";
        EXPECT_FALSE(console::is_blank_byte(static_cast<std::uint8_t>(byte)));
    }
    // Of the three blanks, the way back picks the ordinary space, 32.
    EXPECT_EQ(console::cp437_byte_of(U' '), 32);
    EXPECT_EQ(console::cp437_byte_of(U'\u20AC'), -1) << "the PC has no euro sign";
}

TEST(Glyphs, AsciiStandInsKeepAsciiAndBlanks) {
    for (int byte = 32; byte < 127; ++byte)
        EXPECT_EQ(console::cp437_ascii(static_cast<std::uint8_t>(byte)), static_cast<char>(byte));
    EXPECT_EQ(console::cp437_ascii(0), ' ');
    EXPECT_EQ(console::cp437_ascii(255), ' ');
    EXPECT_EQ(console::cp437_ascii(130), 'e') << "e acute reads as e";
    EXPECT_EQ(console::cp437_ascii(196), '-');
    EXPECT_EQ(console::cp437_ascii(179), '|');
}

}  // namespace
