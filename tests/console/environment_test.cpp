// The environment look-up every platform's file services share, over
// environments made up here: the rule for names, whatever the process holds.
#include "console/files/environment.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

constexpr auto environment = std::to_array<const char*>({
    "PATH=/usr/bin",
    "=C:=C:\\games",            // a drive's folder, as Windows keeps it
    "NKI\\Classic.NKI=first",   // the same name in other letters comes later
    "nki\\classic.nki=second",  //
    "nki\\classic=prefix",      // a shorter name only
    "no value here",
    "EMPTY=",
    "EQUALS=a=b",
    "\xC4RGER=umlaut",  // a Latin-1 capital beyond ASCII: compared as a byte
    nullptr,
});

struct LookupCase {
    const char* reason;
    std::string_view name;
    const char* value;  // nullptr: not found
};

TEST(Environment, FindsTheFirstEntryOfThatNameInAnyLetterCase) {
    const auto cases = std::to_array<LookupCase>({
        {"the first of two spellings wins", "nki\\classic.nki", "first"},
        {"upper case asked, lower case kept", "NKI\\CLASSIC.NKI", "first"},
        {"a name that is another's start", "nki\\classic", "prefix"},
        {"a name longer than any entry's", "nki\\classic.nkix", nullptr},
        {"the value ends nowhere before its NUL", "EQUALS", "a=b"},
        {"an empty value is a value", "empty", ""},
        {"an entry without =", "no value here", nullptr},
        {"a leading = belongs to the name", "=c:", "C:\\games"},
        {"no entry has an empty name", "", nullptr},
        {"letters beyond ASCII keep their case", "\xE4RGER", nullptr},
        {"the same bytes match", "\xC4rger", "umlaut"},
    });
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.reason);
        const char* found = console::find_in_environment(environment.data(), c.name);
        if (c.value == nullptr)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_STREQ(found, c.value);
    }
}

TEST(Environment, AnEmptyOrMissingEnvironmentHoldsNothing) {
    constexpr std::array<const char*, 1> empty{nullptr};
    EXPECT_EQ(console::find_in_environment(empty.data(), "PATH"), nullptr);
    EXPECT_EQ(console::find_in_environment(nullptr, "PATH"), nullptr);
}

// The value handed out is the entry's own storage, not a copy.
TEST(Environment, TheValueLiesInTheEntry) {
    const char* found = console::find_in_environment(environment.data(), "path");
    EXPECT_EQ(found, environment[0] + 5);
}

}  // namespace
