#include "console/windows/closing_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace console::windows {

namespace {

// Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll Lock, left and right Windows.
constexpr auto modifier_and_lock_keys =
    std::to_array<std::uint16_t>({0x10, 0x11, 0x12, 0x14, 0x90, 0x91, 0x5B, 0x5C});

}  // namespace

bool closes_window(const ClosingInput& input) {
    return input.is_key && input.key_down &&
           std::find(modifier_and_lock_keys.begin(), modifier_and_lock_keys.end(),
                     input.virtual_key) == modifier_and_lock_keys.end();
}

}  // namespace console::windows
