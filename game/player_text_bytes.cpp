// The player's own text where one byte is one character, whatever the
// environment says: the PC's screen shows its code page.
#include <cstdio>
#include <string_view>

#include "game/command_line.h"
#include "game/player_text.h"

namespace game {

void write_player_text(std::FILE* stream, std::string_view text) {
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        std::fputc(is_control_byte(byte) ? '?' : byte, stream);
    }
}

}  // namespace game
