// UTF-8 for the screens the tests and benchmarks read, which hold code
// points where the game wrote CP437 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

inline std::string utf8_of(char32_t glyph) {
    std::string out;
    const auto g = static_cast<std::uint32_t>(glyph);
    if (g < 0x80) {
        out += static_cast<char>(g);
    } else if (g < 0x800) {
        out += static_cast<char>(0xc0 | g >> 6);
        out += static_cast<char>(0x80 | (g & 0x3f));
    } else if (g < 0x10000) {
        out += static_cast<char>(0xe0 | g >> 12);
        out += static_cast<char>(0x80 | (g >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (g & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | g >> 18);
        out += static_cast<char>(0x80 | (g >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (g >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (g & 0x3f));
    }
    return out;
}

}  // namespace test_support
