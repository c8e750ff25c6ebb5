// Fuzzes the key decoder over arbitrary input byte streams: it never crashes,
// never holds bytes past the escape timeout, never makes more keys than it
// was given bytes, gives only PC scan codes, and gives the same keys however
// the stream is cut into reads, but for the Esc keys of reads that end right
// after an ESC.
//
// Input layout: one byte of flags, then (with fuzzed_keys) a count and that
// many terminal key strings (key, length, bytes), then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "console/unix/key_decoder.h"
#include "tests/support/xterm_keys.h"

namespace {

constexpr std::uint8_t flag_utf8 = 1;
constexpr std::uint8_t flag_fuzzed_keys = 2;   // the terminal's key strings come from the input
constexpr std::uint8_t flag_mid_timeouts = 4;  // the escape timeout also passes between reads

constexpr std::uint8_t highest_scan_code = 0x58;  // F12, the last key of the PC keyboard

std::vector<console::BiosKey> keys;
void collect(console::BiosKey key) {
    keys.push_back(key);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "key decoder fuzz: %s\n", what);
    std::abort();
}

bool same(const console::BiosKey& a, const console::BiosKey& b) {
    return a.character == b.character && a.scan_code == b.scan_code && a.ctrl == b.ctrl;
}

// pieces holds the keys of whole, in order, and besides them only the key of
// a lone ESC.
bool same_but_esc(const std::vector<console::BiosKey>& whole,
                  const std::vector<console::BiosKey>& pieces, const console::BiosKey& esc) {
    std::size_t matched = 0;
    for (const console::BiosKey& key : pieces) {
        if (matched < whole.size() && same(key, whole[matched]))
            ++matched;
        else if (!same(key, esc))
            return false;
    }
    return matched == whole.size();
}

struct Input {
    std::uint8_t flags = 0;
    std::vector<console::terminal::TerminfoKey> terminal_keys;
    std::span<const std::uint8_t> stream;
};

Input split(const std::uint8_t* data, std::size_t size) {
    Input in;
    std::size_t at = 0;
    in.flags = data[at++];
    if ((in.flags & flag_fuzzed_keys) != 0 && at < size) {
        const std::size_t count = data[at++] % (console::terminal::terminal_key_count + 1);
        for (std::size_t k = 0; k < count && at + 2 <= size; ++k) {
            const auto key = static_cast<console::terminal::TerminalKey>(
                data[at] % console::terminal::terminal_key_count);
            const std::size_t length = std::min<std::size_t>(data[at + 1] % 17, size - at - 2);
            const auto* text = reinterpret_cast<const char*>(data + at + 2);
            in.terminal_keys.push_back({key, std::string_view(text, length)});
            at += 2 + length;
        }
    } else {
        in.terminal_keys.assign(test_support::xterm_keys.begin(), test_support::xterm_keys.end());
    }
    in.stream = std::span(data + at, size - at);
    return in;
}

// The stream in reads of 1..8 bytes, lengths drawn from the flags.
void decode_in_pieces(const Input& in, bool timeouts_between) {
    std::uint32_t state = 0x9e3779b9u ^ in.flags;
    std::size_t at = 0;
    while (at < in.stream.size()) {
        state = state * 1103515245u + 12345u;
        const std::size_t piece =
            std::min<std::size_t>(1 + (state >> 16) % 8, in.stream.size() - at);
        console::terminal::decode_keys(in.stream.subspan(at, piece), collect);
        if (timeouts_between) console::terminal::escape_timeout_passed(collect);
        at += piece;
    }
    console::terminal::escape_timeout_passed(collect);
}

void check_keys(std::size_t bytes_given) {
    if (keys.size() > bytes_given) fail("more keys than bytes");
    for (const console::BiosKey& key : keys)
        if (key.scan_code > highest_scan_code) fail("a scan code no PC key has");
    if (console::terminal::key_decoder_pending()) fail("bytes still held after the escape timeout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Input in = split(data, size);
    const bool utf8 = (in.flags & flag_utf8) != 0;

    // What a read of ESC alone gives at once, the Esc key or this terminal's own.
    console::terminal::reset_key_decoder(in.terminal_keys, utf8);
    keys.clear();
    static constexpr std::uint8_t esc[] = {0x1b};
    console::terminal::decode_keys(esc, collect);
    if (keys.size() != 1) fail("a read of ESC alone gave no key at once");
    const console::BiosKey lone_esc = keys[0];

    console::terminal::reset_key_decoder(in.terminal_keys, utf8);
    keys.clear();
    console::terminal::decode_keys(in.stream, collect);
    console::terminal::escape_timeout_passed(collect);
    check_keys(in.stream.size());
    const std::vector<console::BiosKey> whole = keys;

    console::terminal::reset_key_decoder(in.terminal_keys, utf8);
    keys.clear();
    const bool timeouts_between = (in.flags & flag_mid_timeouts) != 0;
    decode_in_pieces(in, timeouts_between);
    check_keys(in.stream.size());
    if (!timeouts_between && !same_but_esc(whole, keys, lone_esc))
        fail("the keys depend on how the input was read");

    // Whatever came before, the decoder is ready for the next key.
    if ((in.flags & flag_fuzzed_keys) == 0) {
        keys.clear();
        static constexpr std::uint8_t up[] = {0x1b, '[', 'A'};
        console::terminal::decode_keys(up, collect);
        console::terminal::escape_timeout_passed(collect);
        if (keys.size() != 1 || keys[0].scan_code != 0x48 || keys[0].character != 0)
            fail("an arrow after the stream was not read as one");
    }
    return 0;
}
