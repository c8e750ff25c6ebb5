// The wait of a window that closes with the game, over a scripted console:
// what the player typed before the prompt showed and after it, and how much
// of it the wait left unread when it ended.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/windows/closing_keys.h"

namespace {

using console::windows::ClosingInput;

constexpr std::uint16_t shift = 0x10, ctrl = 0x11, alt = 0x12, caps_lock = 0x14, num_lock = 0x90,
                        scroll_lock = 0x91, left_windows = 0x5B, right_windows = 0x5C, x = 'X',
                        y = 'Y';

ClosingInput down(std::uint16_t key) {
    return {true, true, key};
}
ClosingInput up(std::uint16_t key) {
    return {true, false, key};
}
constexpr ClosingInput mouse_or_focus{false, true, 0};

struct ScriptedConsole {
    std::deque<ClosingInput> waiting;        // typed so far, unread
    std::vector<ClosingInput> after_prompt;  // typed once the prompt shows

    void flush_input() { waiting.clear(); }
    void show_prompt() { waiting.insert(waiting.end(), after_prompt.begin(), after_prompt.end()); }
    bool read_input(ClosingInput& into) {
        if (waiting.empty()) return false;  // the console has gone
        into = waiting.front();
        waiting.pop_front();
        return true;
    }
};

struct WaitCase {
    const char* reason;
    std::vector<ClosingInput> before_prompt;
    std::vector<ClosingInput> after_prompt;
    std::size_t left;  // inputs after the one that closed the window
};

TEST(WindowsClosingKeys, OnlyAKeyStruckAfterThePromptClosesTheWindow) {
    const std::vector<WaitCase> cases = {
        {"a key struck closes; its release stays unread", {}, {down(x), up(x)}, 1},
        {"a release alone is no key", {}, {up(x), down(y)}, 0},
        {"Shift alone is no key", {}, {down(shift), up(shift), down(y)}, 0},
        {"nor are Ctrl, Alt, the locks and the Windows keys",
         {},
         {down(ctrl), down(alt), down(caps_lock), down(num_lock), down(scroll_lock),
          down(left_windows), down(right_windows), down(y)},
         0},
        {"Shift with a key closes", {}, {down(shift), down(y), up(y), up(shift)}, 2},
        {"the mouse and the focus are no keys", {}, {mouse_or_focus, down(y)}, 0},
        {"a key struck before the prompt showed does not count", {down(x), up(x)}, {down(y)}, 0},
        {"a console that cannot be read ends the wait", {}, {}, 0},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.reason);
        ScriptedConsole console{{c.before_prompt.begin(), c.before_prompt.end()}, c.after_prompt};
        console::windows::wait_for_closing_key(console);
        EXPECT_EQ(console.waiting.size(), c.left);
    }
}

}  // namespace
