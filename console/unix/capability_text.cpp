/*
 * Inspects and copies terminal capability strings without sending or expanding them, and keeps no
 * state between calls. Pairs should pass through mode_pair before fit_pairs: an absent half
 * measures 0 bytes there, so a lone half could be kept. fit_pairs counts the raw strings, padding
 * marks included.
 */
#include "console/unix/capability_text.h"

#include <cstring>

namespace console::terminal {

std::size_t length_of(const char* capability) {
    return capability != nullptr ? std::strlen(capability) : 0;
}

std::size_t copy_without_padding(const char* from, char* to, std::size_t room) {
    std::size_t length = 0;
    for (const char* at = from; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = std::strchr(at, '>');
            // A mark that is never closed is copied as ordinary text.
            if (end != nullptr) {
                at = end;
                continue;
            }
        }
        // One byte stays back for the final 0, so a room of 4 takes 3 characters.
        if (length + 1 >= room) return does_not_fit;
        to[length++] = *at;
    }
    if (room == 0) return does_not_fit;
    to[length] = '\0';
    return length;
}

/*
 * Besides %s and %l, the language has operators of one character, %pN and
 * %Pv and %gv that name a parameter or variable, %'c' and %{nn} constants,
 * and the printf-like %[[:]flags][width[.precision]]conversion, where the
 * colon lets a '-' flag follow without meaning subtraction.
 */
bool reads_a_string(const char* format) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') continue;
        ++at;
        if (*at == '\0') return false;
        if (*at == '\'') {
            if (at[1] == '\0' || at[2] == '\0') return false;
            // Stops on the closing quote, so the s in %'s' is not taken for a conversion.
            at += 2;
            continue;
        }
        if (*at == '{') {
            while (*at != '\0' && *at != '}') ++at;
            if (*at == '\0') return false;
            continue;
        }
        if (*at == 'p' || *at == 'P' || *at == 'g') {
            if (at[1] == '\0') return false;
            ++at;
            continue;
        }
        const char* conversion = at;
        const bool colon = *conversion == ':';
        if (colon) ++conversion;
        // strchr also finds the terminating 0, so without the first test the scan would run past
        // the end. In %:-5s the colon admits the minus, the digits follow, and s is found.
        while (*conversion != '\0' && std::strchr(colon ? "-+# " : "# ", *conversion) != nullptr)
            ++conversion;
        while ((*conversion >= '0' && *conversion <= '9') || *conversion == '.') ++conversion;
        if (*conversion == 's' || *conversion == 'l') return true;
    }
    return false;
}

ModePair mode_pair(const char* on, const char* off) {
    if (on == nullptr || off == nullptr) return {};
    return {on, off};
}

void fit_pairs(std::span<ModePair> pairs, std::size_t enter_room, std::size_t restore_room) {
    for (ModePair& pair : pairs) {
        const std::size_t on = length_of(pair.on);
        const std::size_t off = length_of(pair.off);
        // A pair that does not fit uses up nothing, so a later one still may. With 10 bytes for
        // each side, pairs of 6/6, 6/2 and 4/4 keep the first and third.
        if (on <= enter_room && off <= restore_room) {
            enter_room -= on;
            restore_room -= off;
        } else {
            pair = {};
        }
    }
}

}  // namespace console::terminal
