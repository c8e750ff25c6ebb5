// The checks a capability string passes before the terminal side uses it.
#include "console/unix/capability_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace console::terminal;

struct FormatCase {
    const char* format;
    bool reads_a_string;
};

constexpr auto format_cases = std::to_array<FormatCase>({
    {"\033[%i%p1%d;%p2%dH", false},                                                // cup
    {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", false},  // setaf
    {"%p1%c\033[%p2%{1}%-%db", false},                                             // rep
    {"\033[3%p1%sm", true},    // a string colour
    {"\033[%p1%:-5sm", true},  // with flags and width
    {"\033[%p1%5.2sm", true},  // width and precision
    {"%p1%l%d", true},         // the length of a string
    {"%%s%p1%d", false},       // a literal %, then s
    {"%'s'%p1%d", false},      // the character s
    {"%{115}%c", false},       // a number constant
    {"%Ps%gs%d", false},       // the variable named s
    {"%p1%-%d", false},        // subtraction, no flag
    {"\033[3%p1%d", false},    // cut short
    {"%", false},
});

TEST(CapabilityText, FindsEveryParameterReadAsAString) {
    for (const FormatCase& c : format_cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(reads_a_string(c.format), c.reads_a_string);
    }
}

TEST(CapabilityText, CopiesWithoutPaddingOrNotAtAll) {
    std::array<char, 8> to{};
    EXPECT_EQ(copy_without_padding("\033[H$<5>\033[2J", to.data(), to.size()), 7u);
    EXPECT_STREQ(to.data(), "\033[H\033[2J");
    EXPECT_EQ(copy_without_padding("1234567", to.data(), to.size()), 7u) << "fits with its end";
    EXPECT_EQ(copy_without_padding("12345678", to.data(), to.size()), does_not_fit) << "never cut";
    EXPECT_EQ(copy_without_padding("", to.data(), 0), does_not_fit);
}

TEST(CapabilityText, KeepsOnlyPairsWhoseHalvesBothFit) {
    const std::string long_on(20, 'x');
    std::array<ModePair, 4> pairs{mode_pair("on1", "off1"), mode_pair("on2", nullptr),
                                  mode_pair(long_on.c_str(), "off3"), mode_pair("on4", "off4")};
    EXPECT_EQ(pairs[1].on, nullptr) << "a half alone is no pair";
    fit_pairs(pairs, 10, 8);
    EXPECT_STREQ(pairs[0].on, "on1");
    EXPECT_STREQ(pairs[0].off, "off1");
    EXPECT_EQ(pairs[2].on, nullptr) << "too long to send";
    EXPECT_EQ(pairs[2].off, nullptr) << "so its restore goes too";
    EXPECT_STREQ(pairs[3].on, "on4");
    EXPECT_STREQ(pairs[3].off, "off4");
    fit_pairs(pairs, 10, 4);
    EXPECT_EQ(pairs[3].on, nullptr) << "the restore room ran out";
}

}  // namespace
