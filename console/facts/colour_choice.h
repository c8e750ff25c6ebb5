// Which colours a terminal paints with: the PC's own or the terminal's
// palette. The command line chooses; the back end that can show both takes
// the choice when it starts (console_start.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

enum class ColourChoice : std::uint8_t {
    automatic,  // the PC's where the terminal says it takes 24-bit colour
    pc,         // the exact VGA colours
    terminal,   // the terminal's own palette
};

// "pc" or "terminal"; automatic for anything else.
constexpr ColourChoice colour_choice_named(std::string_view name) {
    if (name == "pc") return ColourChoice::pc;
    if (name == "terminal") return ColourChoice::terminal;
    return ColourChoice::automatic;
}

}  // namespace console
