#include "console/unix/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/facts/glyphs.h"
#include "console/unix/character_keys.h"
#include "console/unix/key_table.h"

namespace console::terminal {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t c1_ss3 = 0x8F;  // ESC O in one byte, as 8-bit terminals send it
constexpr std::uint8_t c1_csi = 0x9B;  // ESC [

struct StoredSequence {
    std::array<std::uint8_t, 15> bytes;
    std::uint8_t length;
    TerminalKey key;
};

std::array<StoredSequence, terminal_key_count> terminal_sequences{};
std::size_t terminal_sequence_count = 0;
bool utf8_input = true;

// Bytes that may be the start of a longer key.
std::array<std::uint8_t, 32> held{};
std::size_t held_size = 0;
bool discarding = false;  // inside an overlong sequence, up to its final byte
// The first held byte is an ESC whose Esc key has already gone out.
bool front_esc_given = false;

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes whole, Bytes start) {
    return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
}

Bytes bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Lookup {
    bool exact = false;   // these bytes are a key
    bool longer = false;  // and they begin a longer one
    BiosKey key{};
};

// The terminal's own strings first, then the built-in forms.
Lookup look_up(Bytes bytes) {
    Lookup found;
    auto consider = [&](Bytes candidate, BiosKey key) {
        if (candidate.size() == bytes.size() && starts_with(candidate, bytes)) {
            if (!found.exact) found.key = key;
            found.exact = true;
        } else if (candidate.size() > bytes.size() && starts_with(candidate, bytes)) {
            found.longer = true;
        }
    };
    for (std::size_t i = 0; i < terminal_sequence_count; ++i) {
        const StoredSequence& stored = terminal_sequences[i];
        consider(Bytes(stored.bytes.data(), stored.length), key_of(stored.key));
    }
    for (const KeyMapRow& row : key_map)
        for (const KeyForm& form : row.built_in)
            if (!form.bytes.empty())
                consider(bytes_of(form.bytes),
                         with_modifiers(row.character, row.scan_code, form.modifiers));
    return found;
}

void drop_held(std::size_t count) {
    std::copy(held.begin() + static_cast<std::ptrdiff_t>(count),
              held.begin() + static_cast<std::ptrdiff_t>(held_size), held.begin());
    held_size -= count;
    if (count > 0) front_esc_given = false;
}

void emit_and_drop(KeySink sink, BiosKey key, std::size_t count) {
    sink(key);
    drop_held(count);
}

// The held ESC that begins no sequence is the Esc key, unless that went out
// when its read ended.
void emit_lone_esc(KeySink sink) {
    if (!front_esc_given) sink(key_of_byte(esc));
    drop_held(1);
}

// A complete CSI sequence not in the tables: the xterm forms with a modifier,
// CSI 1;<m>X and CSI <n>;<m>~, give the key of the form without it.
bool decode_modified_csi(Bytes sequence, BiosKey& key) {
    std::array<std::int32_t, 2> numbers{};
    std::size_t count = 0;
    bool digits = false;
    for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
        const std::uint8_t c = sequence[i];
        if (c >= '0' && c <= '9') {
            if (count == numbers.size()) return false;
            numbers[count] = std::min(numbers[count] * 10 + (c - '0'), 999);
            digits = true;
        } else if (c == ';' && digits && count == 0) {
            ++count;
            digits = false;
        } else {
            return false;
        }
    }
    if (count != 1 || !digits || numbers[1] < 1 || numbers[1] > 16) return false;
    const auto modifiers = static_cast<std::uint8_t>(numbers[1] - 1);
    const std::uint8_t final_byte = sequence.back();
    std::array<std::uint8_t, 8> base{esc, '['};
    std::size_t length = 2;
    if (final_byte == '~') {
        if (numbers[0] >= 10)
            base[length++] = static_cast<std::uint8_t>('0' + numbers[0] / 10 % 10);
        base[length++] = static_cast<std::uint8_t>('0' + numbers[0] % 10);
        if (numbers[0] >= 100) return false;
    } else if (numbers[0] != 1) {
        return false;
    }
    base[length++] = final_byte;
    Lookup found = look_up(Bytes(base.data(), length));
    if (!found.exact && final_byte >= 'P' && final_byte <= 'S') {
        base[1] = 'O';  // F1-F4 come as SS3 P..S without a modifier
        found = look_up(Bytes(base.data(), length));
    }
    if (!found.exact) return false;
    key =
        with_modifiers(found.key.character, found.key.scan_code,
                       static_cast<std::uint8_t>(modifiers | (found.key.ctrl ? modifier_ctrl : 0)));
    return true;
}

bool take_csi(KeySink sink, bool final) {
    for (std::size_t i = 2; i < held_size; ++i) {
        const std::uint8_t c = held[i];
        if (c >= 0x40 && c <= 0x7E) {
            BiosKey key{};
            const Bytes sequence(held.data(), i + 1);
            if (decode_extended_key(sequence, key) || decode_modified_csi(sequence, key)) sink(key);
            drop_held(i + 1);
            return true;
        }
        if (c < 0x20 || c > 0x7E) {  // cannot be inside a sequence: what came before is dropped
            drop_held(i);
            return true;
        }
    }
    if (final) {
        if (held_size == 2) sink({0, ascii_scan_codes['['], false});  // Alt-[
        drop_held(held_size);
        return true;
    }
    if (held_size == held.size()) {
        discarding = true;
        drop_held(held_size);
        return true;
    }
    return false;
}

// SS3: ESC O and one final byte, with an old xterm's modifier digits
// between. Like a CSI, it runs on over parameter bytes up to its final byte,
// and all of it goes: no part of a sequence ever arrives as a key.
bool take_ss3(KeySink sink, bool final) {
    const BiosKey alt_o{0, ascii_scan_codes['o'], false};
    std::size_t i = 2;
    while (i < held_size && held[i] >= 0x20 && held[i] <= 0x3F) ++i;
    if (i == held_size) {
        if (!final && held_size < held.size()) return false;
        if (held_size == 2) sink(alt_o);
        discarding = !final;  // overlong: the rest is skipped up to its final byte
        drop_held(held_size);
        return true;
    }
    const std::uint8_t c = held[i];
    if (c < 0x40 || c > 0x7E) {  // cannot be inside a sequence: what came before is dropped
        if (i == 2) sink(alt_o);
        drop_held(i);
        return true;
    }
    std::int32_t modifier = 0;
    for (std::size_t j = 2; j < i; ++j)
        modifier =
            held[j] >= '0' && held[j] <= '9' ? std::min(modifier * 10 + (held[j] - '0'), 99) : 99;
    const std::array<std::uint8_t, 3> base{esc, 'O', c};
    const Lookup found = look_up(Bytes(base.data(), base.size()));
    if (found.exact && modifier >= 1 && modifier <= 16) {
        const auto bits = static_cast<std::uint8_t>(modifier - 1);
        sink(with_modifiers(found.key.character, found.key.scan_code, bits));
    }
    drop_held(i + 1);
    return true;
}

// The 8-bit CSI and SS3 become ESC [ and ESC O, so that one set of rules
// reads both; count is how many bytes at the front held the introducer.
void widen_introducer(std::size_t count, std::uint8_t introducer) {
    if (count == 1) {
        if (held_size == held.size()) {
            drop_held(held_size);
            return;
        }
        std::copy_backward(held.begin() + 1, held.begin() + static_cast<std::ptrdiff_t>(held_size),
                           held.begin() + static_cast<std::ptrdiff_t>(held_size) + 1);
        ++held_size;
    }
    held[0] = esc;
    held[1] = introducer;
}

bool take_utf8(KeySink sink, bool final) {
    const std::uint8_t lead = held[0];
    const std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4
                               : lead >= 0xE0              ? 3
                               : lead >= 0xC2              ? 2
                                                           : 0;
    if (length == 0 || lead >= 0xF8) {
        drop_held(1);
        return true;
    }
    for (std::size_t i = 1; i < std::min(length, held_size); ++i) {
        if ((held[i] & 0xC0) != 0x80) {
            drop_held(i);
            return true;
        }
    }
    if (held_size < length) {
        if (final) drop_held(held_size);
        return final;
    }
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code_point = code_point << 6 | (held[i] & 0x3F);
    if (code_point == c1_csi || code_point == c1_ss3) {  // a C1 control sent as UTF-8
        widen_introducer(2, code_point == c1_csi ? '[' : 'O');
        return true;
    }
    const std::int32_t byte = code_point >= 0x80 ? cp437_byte_of(code_point) : -1;
    if (byte > 0) sink({static_cast<std::uint8_t>(byte), 0, false});
    drop_held(length);
    return true;
}

// Takes one key (or one dropped sequence) from the front of the held bytes;
// false when they may still grow into something longer. final: no further
// byte is coming.
bool take_one(KeySink sink, bool final) {
    if (held_size == 0) return false;
    if (held[0] == c1_csi || held[0] == c1_ss3) {
        widen_introducer(1, held[0] == c1_csi ? '[' : 'O');
        if (held_size == 0) return true;
    }
    const Lookup found = look_up(Bytes(held.data(), held_size));
    if (found.exact && (!found.longer || final)) {
        if (held_size == 1 && front_esc_given)
            drop_held(1);  // a lone ESC, gone out as the Esc key already
        else
            emit_and_drop(sink, found.key, held_size);
        return true;
    }
    if (found.longer && !final) return false;
    if (held[0] != esc) {
        if (held[0] >= 0x80 && utf8_input) return take_utf8(sink, final);
        emit_and_drop(sink, key_of_byte(held[0]), 1);
        return true;
    }
    if (held_size == 1) {
        if (final) emit_lone_esc(sink);
        return final;
    }
    const std::uint8_t second = held[1];
    if (second == '[') return take_csi(sink, final);
    if (second == 'O') return take_ss3(sink, final);
    if (second == esc || second >= 0x80) {
        // Esc struck twice, or Alt with a character the PC keyboard lacks:
        // the first ESC is the Esc key.
        emit_lone_esc(sink);
        return true;
    }
    // Alt and a key: the PC gives no character, only the key's scan code.
    BiosKey key = key_of_byte(second);
    key.character = 0;
    emit_and_drop(sink, key, 2);
    return true;
}

}  // namespace

std::int32_t escape_delay_ms(const char* escdelay) {
    if (escdelay == nullptr) return default_escape_delay_ms;
    // Unsigned, so that a sign is no digit.
    std::uint32_t value = 0;
    const char* end = escdelay + std::strlen(escdelay);
    const auto [stop, error] = std::from_chars(escdelay, end, value);
    if (error != std::errc{} || stop != end || value > 60000) return default_escape_delay_ms;
    return static_cast<std::int32_t>(value);
}

BiosKey key_of(TerminalKey key) {
    const KeyMapRow& row = key_map[static_cast<std::size_t>(key)];
    return {row.character, row.scan_code, false};
}

void reset_key_decoder(std::span<const TerminfoKey> terminal_keys, bool utf8) {
    terminal_sequence_count = 0;
    for (const TerminfoKey& given : terminal_keys) {
        if (given.sequence.empty() || given.sequence.size() > StoredSequence{}.bytes.size())
            continue;
        if (terminal_sequence_count == terminal_sequences.size()) break;
        StoredSequence& stored = terminal_sequences[terminal_sequence_count++];
        std::copy(given.sequence.begin(), given.sequence.end(), stored.bytes.begin());
        stored.length = static_cast<std::uint8_t>(given.sequence.size());
        stored.key = given.key;
    }
    utf8_input = utf8;
    held_size = 0;
    discarding = false;
    front_esc_given = false;
}

void decode_keys(std::span<const std::uint8_t> bytes, KeySink sink) {
    for (const std::uint8_t byte : bytes) {
        if (discarding) {
            if (byte >= 0x20 && byte <= 0x3F) continue;
            discarding = false;
            if (byte >= 0x40 && byte <= 0x7E) continue;
        }
        held[held_size++] = byte;
        while (take_one(sink, false)) {
        }
        // Nothing longer than the held buffer can still be a key.
        if (held_size == held.size()) {
            discarding = held[0] == esc;
            drop_held(held_size);
        }
    }
    // A read that ends right after a typed ESC: most likely the Esc key,
    // which then acts at once; perhaps a sequence cut by a slow link, whose
    // rest still completes it within the escape delay.
    if (held_size == 1 && held[0] == esc && !front_esc_given) {
        sink(key_of_byte(esc));
        front_esc_given = true;
    }
}

bool key_decoder_pending() {
    return held_size > 0 || discarding;
}

void escape_timeout_passed(KeySink sink) {
    discarding = false;
    while (take_one(sink, true)) {
    }
    drop_held(held_size);
}

}  // namespace console::terminal
