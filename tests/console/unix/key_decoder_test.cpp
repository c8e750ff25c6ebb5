// Terminal input bytes -> PC keystrokes.
#include "console/unix/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/unix/key_table.h"
#include "tests/support/xterm_keys.h"

namespace {

using test_support::xterm_keys;

// The decoder hands its keys to a plain function, which has no object to store them in, so they
// land in this shared list.
std::vector<console::BiosKey> received;
void collect(console::BiosKey key) {
    received.push_back(key);
}

// Plain ints rather than the bytes of a BiosKey, so that the numbers can be worked with and
// printed as they are.
struct Key {
    int character;
    int scan_code;
    bool ctrl;
};

// Feeds the bytes to the decoder as one read and returns the keys that came out. The decoder keeps
// its state between calls: with then_timeout false, an unfinished sequence stays pending and the
// next call can complete it.
std::vector<Key> decode(std::string_view bytes, bool then_timeout = true) {
    // This empties the list of keys, not the decoder. A fresh decoder takes a call to
    // reset_key_decoder.
    received.clear();
    console::terminal::decode_keys(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), collect);
    // Stands for the escape delay running out, which settles whatever is still pending: it may
    // become a key, as ESC [ becomes Alt-[, or be dropped.
    if (then_timeout) console::terminal::escape_timeout_passed(collect);
    std::vector<Key> keys;
    for (const console::BiosKey& key : received)
        keys.push_back({key.character, key.scan_code, key.ctrl});
    return keys;
}

// The tests compare keys through this text, so that a failure shows readable keys. An empty list
// reads "nothing", a word some tests use as the expected value.
std::string describe(const std::vector<Key>& keys) {
    std::string text;
    // The scan code is put together from two hex digits: 0x4B gives 4 and then the digit at index
    // 11, B. The high digit goes through to_string, which is right for scan codes below 0xA0.
    for (const Key& key : keys)
        text += "(" + std::to_string(key.character) + ", 0x" +
                (std::to_string(key.scan_code / 16) + "0123456789ABCDEF"[key.scan_code % 16]) +
                ", " + (key.ctrl ? "ctrl" : "-") + ") ";
    return text.empty() ? "nothing" : text;
}

constexpr Key up{0, 0x48, false};
constexpr Key down{0, 0x50, false};
constexpr Key left{0, 0x4B, false};
constexpr Key right{0, 0x4D, false};

struct InputCase {
    std::string_view bytes;
    std::vector<Key> keys;
    const char* why;
};

// Each row is one read followed by the timeout. In the sequences with modifiers, the parameter is
// 1 plus a bit mask: 5 means Ctrl, 3 Alt and 2 Shift. The highest mask is 15, so 16 is still a
// modifier, while 17 makes the decoder drop the sequence and go on with the x behind it. The row
// for Ctrl-@ gives its length, since a view built from the bare literal would end before the NUL.
const std::vector<InputCase> input_cases = {
    {"\033[A\033[B\033[D\033[C", {up, down, left, right}, "arrows, normal cursor-key mode"},
    {"\033OA\033OB\033OD\033OC", {up, down, left, right}, "arrows, application mode"},
    {"\033Ox\033Or\033Ot\033Ov", {up, down, left, right}, "keypad 8 2 4 6, application keypad"},
    {"\033[1;5A", {{0, 0x48, true}}, "Ctrl-Up"},
    {"\033[1;3D", {{0, 0x4B, false}}, "Alt-Left"},
    {"\033[1;2C", {{0, 0x4D, false}}, "Shift-Right"},
    {"\033O5B", {{0, 0x50, true}}, "an old xterm's Ctrl-Down"},
    {"\033Oa", {{0, 0x48, true}}, "rxvt's Ctrl-Up"},
    {"\033O16B", {{0, 0x50, true}}, "an old xterm's Down with every modifier, 16"},
    {"\033O17Bx", {{'x', 0x2D, false}}, "no modifier past 16: dropped"},
    {" ", {{' ', 0x39, false}}, "Space, the first character that is no control"},
    {"q", {{'q', 0x10, false}}, "q quits"},
    {"Q", {{'Q', 0x10, false}}, "so does Q"},
    {"\x11", {{17, 0x10, true}}, "Ctrl-Q"},
    {"\033q", {{0, 0x10, false}}, "Alt-Q: no character, the Q key"},
    {"\x03", {{3, 0x2E, true}}, "Ctrl-C"},
    {"cC", {{'c', 0x2E, false}, {'C', 0x2E, false}}, "c and C without Ctrl"},
    {"YyNn",
     {{'Y', 0x15, false}, {'y', 0x15, false}, {'N', 0x31, false}, {'n', 0x31, false}},
     "the prompt's answers"},
    {"\033y", {{0, 0x15, false}}, "Alt-Y answers nothing"},
    {"\x19", {{25, 0x15, true}}, "Ctrl-Y"},
    {"\033\x03", {{0, 0x2E, true}}, "Alt-Ctrl-C"},
    {"\r\t\177", {{13, 0x1C, false}, {9, 0x0F, false}, {8, 0x0E, false}}, "Enter, Tab, Backspace"},
    {"\x08", {{8, 0x23, true}}, "Ctrl-H where Backspace sends DEL"},
    {std::string_view("\0", 1), {{0, 0x03, true}}, "Ctrl-@"},
    {"1!", {{'1', 0x02, false}, {'!', 0x02, false}}, "a digit and its shifted character"},
    {"\033OM", {{13, 0x1C, false}}, "keypad Enter"},
    {"\033Op\033On", {{0, 0x52, false}, {0, 0x53, false}}, "keypad Ins and Del, no characters"},
    {"\033[5~\033[6~\033[5;5~",
     {{0, 0x49, false}, {0, 0x51, false}, {0, 0x49, true}},
     "PgUp, PgDn, Ctrl-PgUp"},
    {"\033[H\033[F\033[2~\033[3~",
     {{0, 0x47, false}, {0, 0x4F, false}, {0, 0x52, false}, {0, 0x53, false}},
     "Home End Ins Del"},
    {"\033OP\033[15~\033[24~\033[[A",
     {{0, 0x3B, false}, {0, 0x3F, false}, {0, 0x58, false}, {0, 0x3B, false}},
     "F1 F5 F12, and F1 of the Linux console"},
    {"\033[1;5P", {{0, 0x3B, true}}, "Ctrl-F1 in the CSI form"},
    {"\033[Z", {{0, 0x0F, false}}, "Shift-Tab"},
    {"\033", {{27, 0x01, false}}, "a lone ESC is Esc after the timeout"},
    {"\033\033", {{27, 0x01, false}, {27, 0x01, false}}, "Esc twice"},
    {"\033\033[A", {{27, 0x01, false}, up}, "Esc, then an arrow"},
    {"\033[", {{0, 0x1A, false}}, "ESC [ alone is Alt-["},
    {"\033[99~x", {{'x', 0x2D, false}}, "an unknown sequence is dropped whole"},
    {"\033[?1;2cq", {{'q', 0x10, false}}, "a terminal's report is not keys"},
    {"\033[1;5", {}, "a sequence cut off is dropped at the timeout"},
    {"\033[1;5\033[B", {down}, "a sequence broken by a new one"},
    {"\033Oz", {}, "an unknown SS3 key"},
    {"\xc3\xa9", {{130, 0, false}}, "e acute through its CP437 code"},
    {"\xe2\x82\xac", {}, "the euro sign has no PC character"},
    {"\xc3", {}, "a cut-off UTF-8 character"},
    {"\xa9q", {{'q', 0x10, false}}, "a stray continuation byte"},
};

TEST(KeyDecoder, TurnsInputIntoPcKeys) {
    // One reset serves all the rows, so bytes left over from one row would spoil the next. The
    // check for pending input at the end of the loop catches that in the row that caused it.
    console::terminal::reset_key_decoder(xterm_keys, true);
    for (const InputCase& c : input_cases) {
        SCOPED_TRACE(c.why);
        const std::vector<Key> keys = decode(c.bytes);
        EXPECT_EQ(describe(keys), describe(c.keys));
        EXPECT_FALSE(console::terminal::key_decoder_pending());
    }
}

// Every function key as xterm sends it, plain and with each modifier: F1-F4
// as ESC [ 1 ; m P..S, F5-F12 as ESC [ n ; m ~. The key stays the same PC
// key; Ctrl, alone or with others, is its ctrl.
TEST(KeyDecoder, FunctionKeysWithEveryModifier) {
    console::terminal::reset_key_decoder(xterm_keys, true);
    struct FunctionKey {
        const char* plain;
        std::string csi;  // what goes before ";m" and after it
        char final_byte;
        int scan_code;
    };
    // Neither column of numbers runs on evenly: xterm's parameters skip 16 and 22, and the scan
    // codes jump from 0x44 for F10 to 0x57 for F11.
    const FunctionKey function_keys[] = {
        {"\033OP", "1", 'P', 0x3B},    {"\033OQ", "1", 'Q', 0x3C},    {"\033OR", "1", 'R', 0x3D},
        {"\033OS", "1", 'S', 0x3E},    {"\033[15~", "15", '~', 0x3F}, {"\033[17~", "17", '~', 0x40},
        {"\033[18~", "18", '~', 0x41}, {"\033[19~", "19", '~', 0x42}, {"\033[20~", "20", '~', 0x43},
        {"\033[21~", "21", '~', 0x44}, {"\033[23~", "23", '~', 0x57}, {"\033[24~", "24", '~', 0x58},
    };
    struct Modifier {
        int parameter;  // 1 + Shift 1, Alt 2, Ctrl 4
        const char* name;
    };
    const Modifier modifiers[] = {
        {2, "Shift"}, {3, "Alt"}, {4, "Alt-Shift"}, {5, "Ctrl"}, {6, "Ctrl-Shift"}, {7, "Ctrl-Alt"},
    };
    for (std::size_t n = 0; n < std::size(function_keys); ++n) {
        const FunctionKey& f = function_keys[n];
        SCOPED_TRACE(testing::Message() << "F" << n + 1);
        EXPECT_EQ(describe(decode(f.plain)), describe({{0, f.scan_code, false}}));
        for (const Modifier& m : modifiers) {
            SCOPED_TRACE(m.name);
            const std::string bytes =
                "\033[" + f.csi + ";" + std::to_string(m.parameter) + f.final_byte;
            // Taking off the 1 leaves the mask, whose bit 4 is Ctrl. Parameter 6, Ctrl-Shift,
            // leaves 5 and has the bit; parameter 4, Alt-Shift, leaves 3 and doesn't.
            const bool ctrl = ((m.parameter - 1) & 4) != 0;
            EXPECT_EQ(describe(decode(bytes)), describe({{0, f.scan_code, ctrl}}));
        }
    }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceOnlyUntilTheTimeout) {
    console::terminal::reset_key_decoder(xterm_keys, true);
    // An ESC followed by [ may be Alt-[ or the start of a longer sequence, so no key comes until
    // more bytes or the timeout decide it.
    EXPECT_EQ(describe(decode("\033[", false)), "nothing");
    EXPECT_TRUE(console::terminal::key_decoder_pending());
    EXPECT_EQ(describe(decode("1;5", false)), "nothing");
    // Together the three reads are ESC [ 1 ; 5 A, which is Ctrl-Up. Had the state been lost
    // between them, the digits and the A would have come out as typed characters.
    EXPECT_EQ(describe(decode("A", false)), describe({{0, 0x48, true}}))
        << "the pieces make one arrow";
    EXPECT_FALSE(console::terminal::key_decoder_pending());
    EXPECT_EQ(describe(decode("x", false)), describe({{'x', 0x2D, false}}))
        << "a plain key is not held";
}

constexpr Key esc_key{27, 0x01, false};
constexpr Key f2_key{0, 0x3C, false};

// A read that ends right after ESC gives the Esc key at once; what the next
// reads bring within the escape delay still completes the sequence, so a
// split key never turns into a character.
TEST(KeyDecoder, GivesALoneEscAtOnceAndStillCompletesASplitSequence) {
    // at_once lists the keys that the reads give by themselves, in_all the same keys and those
    // that the timeout adds. They differ where something is still open after the last read: ESC
    // and [ in two reads give Esc at once, and Alt-[ follows when the timeout passes.
    struct SplitCase {
        std::vector<std::string_view> reads;  // the timeout passes after the last
        std::vector<Key> at_once;             // keys before any timeout
        std::vector<Key> in_all;
        const char* why;
    };
    const std::vector<SplitCase> cases = {
        {{"\033"}, {esc_key}, {esc_key}, "a lone Esc, once"},
        {{"\033", "[A"}, {esc_key, up}, {esc_key, up}, "an arrow split after ESC"},
        {{"\033", "OQ"}, {esc_key, f2_key}, {esc_key, f2_key}, "F2 split after ESC"},
        {{"\033O", "Q"}, {f2_key}, {f2_key}, "F2 split after ESC O: no Esc, never a q"},
        {{"\033", "q"}, {esc_key, {0, 0x10, false}}, {esc_key, {0, 0x10, false}}, "Alt-Q split"},
        {{"\033", "\033"}, {esc_key, esc_key}, {esc_key, esc_key}, "Esc twice, read apart"},
        {{"\033\033"}, {esc_key, esc_key}, {esc_key, esc_key}, "Esc twice in one read"},
        {{"\033", "["}, {esc_key}, {esc_key, {0, 0x1A, false}}, "ESC | [ then the timeout"},
        {{"\x9b"}, {}, {{0, 0x1A, false}}, "an 8-bit CSI is no typed Esc"},
        {{"x\033"},
         {{'x', 0x2D, false}, esc_key},
         {{'x', 0x2D, false}, esc_key},
         "a read that ends in ESC"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a fresh decoder, so that an ESC remembered from one can't join the reads
        // of the next.
        console::terminal::reset_key_decoder(xterm_keys, true);
        std::vector<Key> keys;
        for (const std::string_view read : c.reads) {
            const std::vector<Key> got = decode(read, false);
            keys.insert(keys.end(), got.begin(), got.end());
        }
        EXPECT_EQ(describe(keys), describe(c.at_once));
        // No bytes go in here, so just the timeout passes. For a lone ESC it must add nothing,
        // because the Esc key was already given when the read ended.
        const std::vector<Key> late = decode("", true);
        keys.insert(keys.end(), late.begin(), late.end());
        EXPECT_EQ(describe(keys), describe(c.in_all));
        EXPECT_FALSE(console::terminal::key_decoder_pending());
    }
}

// A terminal left in xterm's modifyOtherKeys or in the CSI u form sends keys
// with a character as their code and modifiers: each means what the same
// key means in plain mode.
TEST(KeyDecoder, ReadsExtendedKeyFormsAsThePlainKeys) {
    // The two forms order their fields differently: modifyOtherKeys sends 27, the modifiers and
    // the character, CSI u the character and then the modifiers. In 99;5u the character is c and
    // the mask 5 - 1 = 4, Ctrl, which makes it code 3. In 99;69u the mask is 68, Ctrl and the 64
    // of Caps Lock, and the result is the same. A number after a colon behind the modifiers is the
    // kind of event: 1 a press, 2 a repeat, 3 a release.
    struct ExtendedCase {
        std::string_view extended;
        std::string_view plain;  // empty: no key at all
        const char* why;
    };
    // clang-format off
    const std::vector<ExtendedCase> cases = {
        {"\033[27;5;99~", "\x03", "Ctrl-C, modifyOtherKeys"},
        {"\033[99;5u", "\x03", "Ctrl-C, CSI u"},
        {"\033[113u", "q", "q without modifiers"},
        {"\033[27;2;81~", "Q", "Shift-Q as xterm sends it: the shifted character"},
        {"\033[113;2u", "Q", "Shift-Q as kitty sends it: the key and Shift"},
        {"\033[113:81;2u", "Q", "Shift-Q with its shifted form given"},
        {"\033[27;3;113~", "\033q", "Alt-Q, modifyOtherKeys"},
        {"\033[113;3u", "\033q", "Alt-Q, CSI u"},
        {"\033[113;9u", "\033q", "Meta-Q"},
        {"\033[99;7u", "\033\x03", "Ctrl-Alt-C"},
        {"\033[27;5;113~", "\x11", "Ctrl-Q"},
        {"\033[121u\033[110;1u", "yn", "the prompt's answers"},
        {"\033[49;2u", "!", "a shifted digit"},
        {"\033[27;5;32~", std::string_view("\0", 1), "Ctrl-Space"},
        {"\033[13u\033[9u\033[127u", "\r\t\177", "Enter, Tab, Backspace"},
        {"\033[9;2u", "\033[Z", "Shift-Tab"},
        {"\033[27u", "\033", "Esc"},
        {"\033[233u", "\xc3\xa9", "a character beyond ASCII"},
        {"\033[99;5:1u\033[99;5:2u", "\x03\x03", "a press and a repeat"},
        {"\033[99;5;99u", "\x03", "with the text kitty adds"},
        {"\033[99;69u", "\x03", "Caps Lock changes nothing here"},
        {"\033[99;5:3u", "", "a release is no key"},
        {"\033[?1u", "", "the terminal's answer to a query"},
        {"\033[57399u", "", "a key the PC lacks"},
        {"\033[27;5;99;1~", "", "too many fields"},
    };
    // clang-format on
    console::terminal::reset_key_decoder(xterm_keys, true);
    for (const ExtendedCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The expected keys come from the same decoder, fed with the plain bytes, so the table
        // need not spell out scan codes. This relies on the plain forms being right, which the
        // input cases check.
        const std::vector<Key> want = decode(c.plain);
        EXPECT_EQ(describe(decode(c.extended)), describe(want));
        // Two empty lists would compare as equal. This makes sure that a plain form gives no key
        // just where the row says so.
        EXPECT_EQ(want.empty(), c.plain.empty()) << "the plain form gives a key";
        EXPECT_FALSE(console::terminal::key_decoder_pending());
    }
}

TEST(KeyDecoder, SkipsAnOverlongSequenceWhole) {
    console::terminal::reset_key_decoder(xterm_keys, true);
    // The A ends the sequence and would be an Up arrow after a short one. Here it has to vanish
    // with the 200 digits, and the q after it must be read as a key again.
    const std::string overlong = "\033[" + std::string(200, '1') + "Aq";
    EXPECT_EQ(describe(decode(overlong)), describe({{'q', 0x10, false}}));
}

TEST(KeyDecoder, UsesTheTerminalsOwnKeyStrings) {
    // The first string is one that xterm doesn't send. The second is a byte that the decoder
    // otherwise takes for Ctrl-H, so it shows that the terminal's own strings go before the plain
    // reading of a byte.
    const auto odd_keys = std::to_array<console::terminal::TerminfoKey>({
        {console::terminal::TerminalKey::up, "\033[Y"},
        {console::terminal::TerminalKey::backspace, "\x08"},
    });
    console::terminal::reset_key_decoder(odd_keys, true);
    EXPECT_EQ(describe(decode("\033[Y")), describe({up}));
    // With the xterm keys the same byte is Ctrl-H, scan code 0x23 with Ctrl. Here it gives the
    // Backspace key, 0x0E, without Ctrl.
    EXPECT_EQ(describe(decode("\x08")), describe({{8, 0x0E, false}}))
        << "this terminal's Backspace";
    EXPECT_EQ(describe(decode("\033[A")), describe({up})) << "the xterm forms still work";
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreCharacters) {
    console::terminal::reset_key_decoder(xterm_keys, false);
    // The byte is taken as the PC's own character code and belongs to no key, hence scan code 0.
    // With UTF-8 on, 0x82 alone would be a stray continuation byte and give nothing.
    EXPECT_EQ(describe(decode("\x82")), describe({{0x82, 0, false}}));
}

TEST(KeyDecoder, EveryNamedKeyHasAPcKey) {
    std::set<std::pair<int, int>> seen;
    std::size_t named = 0;
    for (const console::terminal::KeyMapRow& row : console::terminal::key_map) {
        const char* name = row.terminfo_name != nullptr ? row.terminfo_name : "unnamed";
        const console::BiosKey key = console::terminal::key_of(row.key);
        EXPECT_GT(key.scan_code, 0) << name;
        // 0x58 is F12, the highest scan code in the map.
        EXPECT_LE(key.scan_code, 0x58) << name;
        // The key itself carries no Ctrl: that comes from the modifiers of the form in which it
        // arrives.
        EXPECT_FALSE(key.ctrl) << name;
        // Rows without a terminfo name have passed the checks above, but they stay out of the
        // count and the set.
        if (row.terminfo_name == nullptr) continue;
        ++named;
        seen.insert({key.character, key.scan_code});
    }
    // The keypad corners are the Home, PgUp, End and PgDn keys.
    EXPECT_EQ(named, 30u);
    // Each of the four keypad corners gives the same pair as its named twin, so 30 names leave 26
    // different keys. A further repeat would mean that two names had been given one key by
    // mistake.
    EXPECT_EQ(seen.size(), named - 4);
    EXPECT_EQ(console::terminal::key_of(console::terminal::TerminalKey::up).scan_code, 0x48);
    EXPECT_EQ(console::terminal::key_of(console::terminal::TerminalKey::down).scan_code, 0x50);
    EXPECT_EQ(console::terminal::key_of(console::terminal::TerminalKey::left).scan_code, 0x4B);
    EXPECT_EQ(console::terminal::key_of(console::terminal::TerminalKey::right).scan_code, 0x4D);
}

// Every built-in form of the key map, alone, is its row's key.
TEST(KeyDecoder, EveryBuiltInFormIsItsKey) {
    // With no terminfo strings loaded, a form can be recognised only through the built-in map.
    console::terminal::reset_key_decoder({}, true);
    for (const console::terminal::KeyMapRow& row : console::terminal::key_map) {
        for (const console::terminal::KeyForm& form : row.built_in) {
            // A row may have fewer forms than places for them, and the rest are empty. They have
            // to be skipped before the trace below, since substr(1) throws on an empty view.
            if (form.bytes.empty()) continue;
            // The trace leaves out the first byte, so that the control byte of a sequence doesn't
            // reach the test's output.
            SCOPED_TRACE(std::string(form.bytes.substr(1)));
            const bool ctrl = (form.modifiers & console::terminal::modifier_ctrl) != 0;
            EXPECT_EQ(describe(decode(form.bytes)),
                      describe({{row.character, row.scan_code, ctrl}}));
        }
    }
}

constexpr Key f2{0, 0x3C, false};

// Sequences that run on, or come as 8-bit controls, are consumed up to their
// final byte: whatever they hold, no part of them is a key.
// clang-format off
const std::vector<InputCase> sequence_cases = {
    {"\x9b" "A", {up}, "the 8-bit CSI"},
    {"\x9b" "1;5Q", {{0, 0x3C, true}}, "Ctrl-F2 with the 8-bit CSI"},
    {"\x8f" "Q", {f2}, "F2 with the 8-bit SS3"},
    {"\xc2\x9b" "B", {down}, "the CSI sent as UTF-8"},
    {"\033O;;q" "x", {{'x', 0x2D, false}}, "an SS3 with parameters is dropped with its final byte"},
    {"\033O1;5Q" "x", {{'x', 0x2D, false}}, "so is a CSI-like modifier behind SS3"},
    {"\x9b" "99~" "y", {{'y', 0x15, false}}, "an unknown 8-bit CSI is dropped whole"},
    {"\x9b" "1;5", {}, "an 8-bit CSI cut off"},
};
// clang-format on

TEST(KeyDecoder, ConsumesSequencesUpToTheirFinalByte) {
    for (const bool utf8 : {true, false}) {
        console::terminal::reset_key_decoder(xterm_keys, utf8);
        for (const InputCase& c : sequence_cases) {
            // Without UTF-8 the byte C2 is a character of its own and would come out as a key, so
            // the row holds for UTF-8 alone. Searching backwards from position 0 finds the prefix
            // at the very start or not at all.
            if (!utf8 && c.bytes.rfind("\xc2", 0) == 0) continue;  // UTF-8 only
            SCOPED_TRACE(testing::Message() << c.why << (utf8 ? ", UTF-8" : ", 8-bit"));
            EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys));
            EXPECT_FALSE(console::terminal::key_decoder_pending());
        }
    }
}

// However long a sequence runs on, its bytes never become q, y or n.
TEST(KeyDecoder, ARunOnSequenceNeverGivesKeys) {
    for (const std::string_view introducer : {"\033[", "\033O", "\x9b", "\x8f"}) {
        // The two runs strain different things: 200 digits make one huge number, 100 semicolons a
        // great many fields. Neither may overflow a store or make the decoder give up before the
        // final byte.
        for (const std::string& run : {std::string(200, '1'), std::string(100, ';') + "5"}) {
            SCOPED_TRACE(testing::Message()
                         << "introducer " << introducer.substr(introducer.size() - 1) << ", "
                         << run.size() << " bytes");
            console::terminal::reset_key_decoder(xterm_keys, true);
            // The q ends the sequence, as any byte from 0x40 to 0x7E ends a CSI, and has to go
            // with it, or a broken sequence would quit the game. The x proves that the decoder
            // reads plain keys again right after.
            EXPECT_EQ(describe(decode(std::string(introducer) + run + "q" + "x")),
                      describe({{'x', 0x2D, false}}));
        }
    }
}

TEST(KeyDecoder, EscapeDelayFollowsEscdelayAsNcursesReadsIt) {
    struct Case {
        const char* value;
        std::int32_t delay_ms;
    };
    // Only a string of digits up to 60000 counts, and everything else gives the default of 1000. A
    // sign, a space or a unit spoils the value, even in -0 and +300, while leading zeros do no
    // harm: 007 is 7. The last value doesn't fit in 32 bits and has to be refused rather than
    // wrapped to a number that looks valid.
    for (const Case c :
         {Case{nullptr, 1000}, Case{"", 1000}, Case{"300", 300}, Case{"0", 0}, Case{"60000", 60000},
          Case{"60001", 1000}, Case{"-5", 1000}, Case{"-0", 1000}, Case{"+300", 1000},
          Case{" 300", 1000}, Case{"007", 7}, Case{"25ms", 1000}, Case{"99999999999", 1000}}) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        EXPECT_EQ(console::terminal::escape_delay_ms(c.value), c.delay_ms);
    }
}

}  // namespace
