// What --help prints and the spellings that ask for it beyond -h and --help.
// Each platform's players get the text in their own terms, so each edition
// has a help.txt of its own, which game/CMakeLists.txt writes into
// usage.cpp.
#pragma once

#include <span>
#include <string_view>

namespace game {

// The whole help, ending with a newline.
std::string_view usage_text();

// Further spellings of help where players expect them ("/?" on Windows);
// each works like --help. Empty where there are none.
std::span<const std::string_view> more_help_spellings();

// The option by which a desktop's menu entry asks the host to make a
// smaller window fit the game's screen ("--fit-window" for a terminal), or
// empty where the edition's window cannot be asked, and no such option is
// taken.
std::string_view window_fit_option();

}  // namespace game
