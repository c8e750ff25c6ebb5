// The environment look-up the file services share: every platform hands in
// its own copy of the environment and gets the same rule for names.
#pragma once

#include <string_view>

namespace console {

// The value of the first entry of environment ("NAME=value" strings up to a
// nullptr; environment itself may be nullptr) whose NAME is name, ASCII
// letters compared in any case; nullptr when there is none. A NAME is never
// empty: an "=" at the start of an entry belongs to the name, as in the
// "=C:" entries Windows keeps for the folder of each drive, and an entry
// without a further "=" has no value and never matches.
const char* find_in_environment(const char* const* environment, std::string_view name);

}  // namespace console
