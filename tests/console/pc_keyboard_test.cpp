// The PC keyboard's one table: the US keyboard's set 1 codes and the control
// codes Ctrl gives.
#include "console/facts/pc_keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace {

using console::scan_code_of_character;

// Checks the lookup from characters to scan codes against the US layout, then builds on it. This
// test sets whole rows against literal numbers; the later ones compare shifted characters, control
// codes and the named constants with what the same lookup returns. Quit keys are judged last, from
// a scan code and the Ctrl state alone, with no character involved.
TEST(PcKeyboard, UsRowsGiveSetOneCodes) {
    const std::string_view rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                     "\\zxcvbnm,./"};
    // Codes run on by one along a row, so its first code is enough: 'e' is at index 2 of the
    // second row, giving 0x10 + 2 = 0x12.
    const int first[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int row = 0; row < 4; ++row)
        for (std::size_t i = 0; i < rows[row].size(); ++i)
            EXPECT_EQ(scan_code_of_character(rows[row][i]), first[row] + static_cast<int>(i))
                << "key " << rows[row][i];
    for (char letter = 'a'; letter <= 'z'; ++letter)
        EXPECT_EQ(scan_code_of_character(static_cast<char>(letter - 'a' + 'A')),
                  scan_code_of_character(letter));
    // The range stops before 0x7F because DEL is no printable character and must give 0, the
    // answer for a character without a key.
    for (int c = 0x20; c < 0x7F; ++c)
        EXPECT_NE(scan_code_of_character(static_cast<char>(c)), 0) << "character " << c;
    EXPECT_EQ(scan_code_of_character(' '), 0x39);
    EXPECT_EQ(scan_code_of_character('\t'), 0) << "Tab has a named code, not a row";
    EXPECT_EQ(scan_code_of_character('\x7f'), 0);
    // Where char is signed this value is negative, so the lookup has to cope with numbers below 0
    // as well as above 0x7F.
    EXPECT_EQ(scan_code_of_character(static_cast<char>(0xE9)), 0) << "beyond ASCII";
}

// Each shifted character shares its key with the plain one beside it.
TEST(PcKeyboard, ShiftedCharactersShareTheirKey) {
    const std::string_view plain = "1234567890-=[];'`\\,./";
    const std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    // An ASSERT, since the loop indexes shifted by the length of plain.
    ASSERT_EQ(plain.size(), shifted.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(scan_code_of_character(shifted[i]), scan_code_of_character(plain[i]))
            << shifted[i] << " and " << plain[i];
}

// Ctrl with a key gives the control code of the character the key types,
// plain or shifted: [ \ ] and @ ^ _.
TEST(PcKeyboard, CtrlPunctuationGivesTheControlCodeOfItsKey) {
    for (const console::ControlKey& control : console::ctrl_punctuation) {
        SCOPED_TRACE(testing::Message() << "control code " << int{control.character});
        // Setting bit 6 leads from a control code back to a character on its key: 0x1B becomes
        // 0x5B, '[', and 0 becomes 0x40, '@'.
        const char typed = static_cast<char>(control.character | 0x40);
        EXPECT_EQ(scan_code_of_character(typed), control.scan_code);
    }
    // The loop would also pass on an empty table, so the size is pinned.
    EXPECT_EQ(console::ctrl_punctuation.size(), 6u);
}

struct NamedCase {
    std::uint8_t scan_code;
    int expected;
    const char* key;
};

// The names the game and the hosts use, pinned against the PC's codes.
constexpr auto named_cases = std::to_array<NamedCase>({
    {console::scan_up, 0x48, "up"},
    {console::scan_down, 0x50, "down"},
    {console::scan_left, 0x4B, "left"},
    {console::scan_right, 0x4D, "right"},
    {console::scan_q, 0x10, "Q"},
    {console::scan_c, 0x2E, "C"},
    {console::scan_escape, 0x01, "Esc"},
    {console::scan_enter, 0x1C, "Enter"},
    {console::scan_backspace, 0x0E, "Backspace"},
    {console::scan_tab, 0x0F, "Tab"},
    {console::scan_f(1), 0x3B, "F1"},
    {console::scan_f(10), 0x44, "F10"},
    {console::scan_f(11), 0x57, "F11"},
    {console::scan_f(12), 0x58, "F12"},
});

TEST(PcKeyboard, NamedCodesAreThePcs) {
    for (const NamedCase& c : named_cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.scan_code, c.expected);
    }
    EXPECT_EQ(console::scan_q, scan_code_of_character('q'));
    EXPECT_EQ(console::scan_c, scan_code_of_character('c'));
}

// What a key gives with Ctrl: the one rule every host's key table uses.
struct CtrlCase {
    std::uint8_t scan_code;
    std::uint8_t character;  // what the key gives without Ctrl
    std::int32_t with_ctrl;
    const char* why;
};

constexpr auto ctrl_cases = std::to_array<CtrlCase>({
    {0x2E, 'c', 3, "Ctrl-C"},
    {0x2E, 'C', 3, "Ctrl-Shift-C"},
    {0x10, 'a', 1, "a letter by its character, wherever its key lies"},
    {0x1C, 13, 10, "Ctrl-Enter"},
    {0x0E, 8, 127, "Ctrl-Backspace"},
    {0x01, 27, 27, "Ctrl-Esc"},
    {0x03, '2', 0, "Ctrl-2 is Ctrl-@"},
    {0x1A, '[', 0x1B, "Ctrl-["},
    {0x0C, '_', 0x1F, "Ctrl-_"},
    {0x02, '1', -1, "a digit gives none"},
    {0x0F, 9, -1, "Tab gives none"},
    {0x48, 0, -1, "an arrow gives none"},
});

TEST(PcKeyboard, CtrlGivesTheControlCodeOfTheKey) {
    for (const CtrlCase& c : ctrl_cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(console::ctrl_character(c.scan_code, c.character), c.with_ctrl);
    }
}

}  // namespace
