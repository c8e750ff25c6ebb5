// The player's own text as the locale reads it: in UTF-8 character by
// character, elsewhere byte by byte.
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "console/files/file_services.h"
#include "game/command_line.h"
#include "game/player_text.h"

namespace game {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Whether the player's terminal reads UTF-8, as the first set of the locale
// variables names its character set ("C.UTF-8", "de_DE.utf8@euro"). Where
// none is set, a byte is a character of its own.
bool text_is_utf8() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = console::find_environment_variable(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string_view codeset(value);
        const std::size_t dot = codeset.find('.');
        if (dot == std::string_view::npos) return false;
        codeset.remove_prefix(dot + 1);
        codeset = codeset.substr(0, codeset.find('@'));
        return same_letters(codeset, "UTF-8") || same_letters(codeset, "UTF8");
    }
    return false;
}

/*
 * The length of the UTF-8 character text starts with, 0 where its bytes are
 * none: a stray continuation byte, a lead byte without its followers, an
 * overlong form, a surrogate, a code point past U+10FFFF.
 */
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead < 0xc2   ? 0
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf5 ? 4
                                             : 0;
    if (length == 0 || length > text.size()) return 0;
    // The second byte's range rules out the overlong forms, the surrogates
    // and what lies past U+10FFFF.
    unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < low || byte > high) return 0;
        low = 0x80;
        high = 0xbf;
    }
    return length;
}

// Whether the bytes after E2h are U+202A..U+202E or U+2066..U+2069: the
// controls that turn the order of what follows them around on screen.
bool is_bidi_control(unsigned char second, unsigned char third) {
    return (second == 0x80 && third - 0xaau < 5) || (second == 0x81 && third - 0xa6u < 4);
}

}  // namespace

// The C1 controls count too (an 8-bit CSI clears the screen): in a UTF-8
// locale as the characters U+0080..U+009F, whose bytes elsewhere belong to
// other characters; outside it as single bytes. So do the bidirectional
// controls, which only UTF-8 can spell. In a UTF-8 locale a byte
// that is no part of a character shows as "?" too: a terminal in 8-bit mode
// would take a lone 0x9B as CSI.
void write_player_text(std::FILE* stream, std::string_view text) {
    const bool utf8 = text_is_utf8();
    std::size_t followers = 0;  // bytes of a character already found valid
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        bool masked = false;
        if (followers > 0) {
            --followers;
        } else if (utf8 && byte >= 0x80) {
            const std::size_t length = utf8_length(text.substr(i));
            // U+0080..U+009F, the C1 controls, and the bidirectional ones:
            // one "?" for all their bytes. A valid C2h or E2h has its
            // followers.
            const bool c1 =
                length == 2 && byte == 0xc2 && is_c1_byte(static_cast<unsigned char>(text[i + 1]));
            const bool bidi = length == 3 && byte == 0xe2 &&
                              is_bidi_control(static_cast<unsigned char>(text[i + 1]),
                                              static_cast<unsigned char>(text[i + 2]));
            masked = length == 0 || c1 || bidi;
            if (c1 || bidi) {
                i += length - 1;
            } else if (length > 0) {
                followers = length - 1;
            }
        } else {
            masked = is_control_byte(byte);
        }
        std::fputc(masked ? '?' : byte, stream);
    }
}

}  // namespace game
