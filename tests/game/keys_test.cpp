// The game's quit keys, decided on the scan code and Ctrl alone.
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

}  // namespace
