// The wait of a console window that closes with the game: which input
// closes it, and that only input after its prompt counts. Plain C++, apart
// from the console, so that every build's tests check it.
#pragma once

#include <cstdint>

namespace console::windows {

// One input event of the console, as far as the wait looks at it.
struct ClosingInput {
    bool is_key = false;  // mouse, focus, size and menu events are not
    bool key_down = false;
    std::uint16_t virtual_key = 0;  // Windows' virtual-key code
};

// Whether input closes the window: a key struck, not released, and not a
// modifier or lock key alone (Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll
// Lock, the Windows keys), which a player does not take for a key.
bool closes_window(const ClosingInput& input);

// The whole wait over console, which provides flush_input(), show_prompt()
// and read_input(ClosingInput&), false once the console cannot be read.
// Keys struck before the prompt showed are dropped unread; the wait ends at
// the first input after it that closes the window, or when reading fails.
template <typename Console>
void wait_for_closing_key(Console& console) {
    console.flush_input();
    console.show_prompt();
    ClosingInput input;
    while (console.read_input(input) && !closes_window(input)) {
    }
}

}  // namespace console::windows
