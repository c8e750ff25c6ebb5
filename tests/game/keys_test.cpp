// The game's quit keys, decided on the scan code and Ctrl alone, in play
// and behind the small-window notice.
#include "game/keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct QuitCase {
    console::KeyEvent key;
    bool quits;
    const char* why;
};

constexpr auto quit_cases = std::to_array<QuitCase>({
    {{'q', 0x10, 0}, true, "q"},
    {{17, 0x10, 1}, true, "Ctrl-Q: q with any modifier"},
    {{0, 0x10, 0}, true, "Alt-Q: no character, q's scan code"},
    {{3, 0x2E, 1}, true, "Ctrl-C"},
    {{'c', 0x2E, 0}, false, "a plain c"},
    {{1, 0x1E, 1}, false, "Ctrl-A"},
    {{'Q', 0x03, 1}, false, "Ctrl-C's character code is no scan code"},
    {{'q', -112, 0}, false, "a sign-extended byte with q's low bits"},
});

TEST(GameKeys, QuitKeysAreQAndCtrlC) {
    for (const QuitCase& c : quit_cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(game::is_quit_key(c.key), c.quits);
    }
}

// Struck behind the small-window notice, the same keys as the keyboard BIOS
// hands them over: a quit ends the program there and then, with success;
// any other comes back, for the queue.
TEST(GameKeysDeathTest, AnUnseenQuitKeyEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const QuitCase& c : quit_cases) {
        SCOPED_TRACE(c.why);
        const console::BiosKey key{static_cast<std::uint8_t>(c.key.character),
                                   static_cast<std::uint8_t>(c.key.scan_code), c.key.ctrl == 1};
        if (c.quits) {
            EXPECT_EXIT(game::take_unseen_key(key), testing::ExitedWithCode(0), "");
        } else {
            game::take_unseen_key(key);
        }
    }
}

}  // namespace
