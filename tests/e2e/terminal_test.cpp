// The console's terminal side in a real terminal: terminal_probe paints known
// cells and logs the keys it gets; tmux shows what a player would see.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/facts/glyphs.h"
#include "console/facts/vga_colours.h"
#include "tests/e2e/tmux_pane.h"

namespace {

// Row 0 of the probe's screen. Its arrival means the probe has painted, and its absence later
// means the alternate screen was left.
constexpr const char* ready = "probe ready";
// The probe logs on rows 10 to 23 and scrolls upwards, so the newest key is on row 10 + 14 - 1 =
// 23 and older ones stand above it.
constexpr int log_last_row = 23;  // the probe's newest key

// Options for a bare run of the probe. Tests that need arguments, a wrapper such as env or sh, or
// more variables replace the command or append to the environment before they build the pane.
e2e::PaneOptions probe(std::string term, std::string locale = "C.UTF-8") {
    e2e::PaneOptions options;
    options.command = {QBD_TERMINAL_PROBE};
    options.environment = {"TERM=" + term, "LC_ALL=" + locale};
    return options;
}

// Rows 3..6 of the probe: the 256 bytes of the PC character set, 64 a row.
const char* const cp437_rows[] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()*+,-./0123456789:;<=>?",
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",
};

// ANSI colour of PC colours 0..15: blue and red swap, brown is dark yellow.
constexpr int ansi_of_pc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Must match the format in the probe's log_key letter for letter. The number counts from 1 for
// each probe run, and the colon after it keeps key 1 from matching key 11.
std::string key_line(int number, int character, int scan_code, int ctrl) {
    return "key " + std::to_string(number) + ": char " + std::to_string(character) + " scan " +
           std::to_string(scan_code) + " ctrl " + std::to_string(ctrl);
}

// The pane's default background is made white, so a cell left to the terminal's default would not
// read as black. That is what gives the background checks below their force.
TEST(Terminal, ShowsGlyphsAndColoursOnAnExplicitBlackScreen) {
    e2e::PaneOptions options = probe("tmux-256color");
    // A light default background, as on a light-themed terminal.
    options.server_commands = {{"set", "-g", "window-style", "bg=white,fg=black"}};
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    const e2e::Screen& screen = pane.last_screen();
    // The lengths here are bytes of UTF-8, not columns: a glyph takes one to three bytes.
    // Comparing only the prefix skips the 16 columns to the right of the 64 glyphs.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(screen.row_text(3 + row).substr(0, std::string(cp437_rows[row]).size()),
                  cp437_rows[row])
            << "row " << 3 + row;
    // The probe prints byte 0x1B followed by "[2J". Passed through raw it would clear the screen;
    // as a cell it must show the left arrow, which is glyph 27 of the PC set.
    const std::string escape_text = "←[2J←[31mhidden?";
    EXPECT_EQ(screen.row_text(7).substr(0, escape_text.size()), escape_text)
        << "ESC in a cell is a glyph";
    EXPECT_EQ(screen.row_text(0).substr(0, 11), ready) << "and cleared nothing";
    // The samples stand at even columns. PC colour 1, for example, is the letter B at column 2 and
    // must read as ANSI 4, since PC blue is 1 and ANSI blue is 4.
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(testing::Message() << "PC colour " << colour);
        const e2e::Cell& letter = screen.at(2 * colour, 1);
        EXPECT_EQ(letter.glyph, std::string(1, static_cast<char>('A' + colour)));
        EXPECT_EQ(letter.fg, ansi_of_pc[colour]);
        EXPECT_EQ(letter.bg, 0);
        EXPECT_FALSE(letter.bold);
        const e2e::Cell& on_colour = screen.at(2 * colour, 2);
        // The lower-case row is the reverse: white text, 15 in both numberings, over the sampled
        // background.
        EXPECT_EQ(on_colour.fg, 15);
        EXPECT_EQ(on_colour.bg, ansi_of_pc[colour]);
    }
    // All remaining cells must have black set explicitly, those never painted since the clear
    // included. In row 2 columns 0 to 31 are left out, which covers the 16 samples and the gaps
    // between them.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            if (row == 2 && column < 32) continue;  // the background samples
            ASSERT_EQ(screen.at(column, row).bg, 0) << "column " << column << ", row " << row;
        }
    }
    // Writing the last column of the last row can make a terminal scroll, which would move the Z
    // and row 0 with it.
    EXPECT_EQ(screen.at(79, 24).glyph, "Z") << "the bottom-right cell";
    // PC yellow is 14, which the table maps to ANSI 11.
    EXPECT_EQ(screen.at(79, 24).fg, 11);
    EXPECT_FALSE(pane.cursor_visible());
}

// With eight colours there is no separate light red. PC 12 is red with the bright bit, so it is
// shown as ANSI 1 plus bold, while PC 4 is ANSI 1 without bold.
TEST(Terminal, EightColourTerminalShowsTheBrightHalfInBold) {
    e2e::TmuxPane pane(probe("screen"));
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    const e2e::Cell& light_red = pane.last_screen().at(2 * 12, 1);
    EXPECT_EQ(light_red.fg, 1);
    EXPECT_TRUE(light_red.bold);
    const e2e::Cell& red = pane.last_screen().at(2 * 4, 1);
    EXPECT_EQ(red.fg, 1);
    EXPECT_FALSE(red.bold);
    // Nothing is painted at this cell before the first key, so it shows that cleared cells are
    // black here as well.
    EXPECT_EQ(pane.last_screen().at(40, 20).bg, 0);
}

// How light red (PC colour 12) reaches the terminal.
enum class Shown { exact, sixteen, eight_and_bold, plain };

// One pairing of TERM and COLORTERM, with the way PC colour 12 must then arrive.
struct ColourCase {
    const char* term;
    const char* colorterm;  // nullptr: unset
    Shown shown;
};

// COLORTERM speaks for the terminals that set it, which describe themselves
// with 256 colours or more; not for GNU screen's entries, which show no
// 24-bit colour, nor for entries of fewer colours. A description that says
// it takes 24-bit colour is taken at its word. Sixteen colours show the
// bright half as colours of their own (SGR 90-97), never as bold.
TEST(Terminal, ColoursAsTheTerminalShowsThem) {
    // Most entries come once without COLORTERM and once with it, so that a row whose result
    // changes shows the variable at work, and one whose result stays shows it ignored.
    const ColourCase cases[] = {
        {"screen", nullptr, Shown::eight_and_bold},
        {"screen", "truecolor", Shown::eight_and_bold},
        {"screen-256color", nullptr, Shown::sixteen},
        {"screen-256color", "truecolor", Shown::sixteen},
        {"screen.xterm-256color", "24bit", Shown::sixteen},
        {"tmux-256color", nullptr, Shown::sixteen},
        {"tmux-256color", "truecolor", Shown::exact},
        {"xterm-256color", nullptr, Shown::sixteen},
        {"xterm-256color", "truecolor", Shown::exact},
        {"xterm-256color", "24bit", Shown::exact},
        {"xterm-direct", nullptr, Shown::exact},
        {"xterm-direct", "truecolor", Shown::exact},
        {"xterm-16color", nullptr, Shown::sixteen},
        {"xterm-16color", "truecolor", Shown::sixteen},
        {"linux", nullptr, Shown::eight_and_bold},
        {"linux", "truecolor", Shown::eight_and_bold},
        {"vt100", nullptr, Shown::plain},
        {"vt100", "truecolor", Shown::plain},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "TERM=" << c.term << " COLORTERM="
                                        << (c.colorterm != nullptr ? c.colorterm : "(unset)"));
        e2e::PaneOptions options = probe(c.term);
        // The variables are removed first so that values inherited from whoever runs the tests
        // cannot decide the outcome. env reads its options, then assignments, then the program, so
        // the pushes below must keep that order.
        options.command = {"env", "-u", "COLORTERM", "-u", "QBD_COLOURS"};
        if (c.colorterm != nullptr)
            options.command.push_back(std::string("COLORTERM=") + c.colorterm);
        options.command.push_back(QBD_TERMINAL_PROBE);
        e2e::TmuxPane pane(options);
        ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
        // Colour 12 stands at column 24, where the letter is 'A' + 12 = 'M'. Checking the glyph
        // first makes sure the colour is read from the right cell.
        const e2e::Cell& light_red = pane.last_screen().at(2 * 12, 1);
        EXPECT_EQ(light_red.glyph, "M");
        switch (c.shown) {
            case Shown::exact:
                // A 24-bit colour is marked with rgb_colour, so it cannot be mistaken for a
                // palette index. Its value must be the VGA palette's own light red.
                EXPECT_EQ(light_red.fg,
                          e2e::rgb_colour | static_cast<int>(console::vga_colour[12]));
                EXPECT_FALSE(light_red.bold);
                break;
            case Shown::sixteen:
                // Palette index 9 is ansi_of_pc[12], the bright red, so bold must not be added to
                // it.
                EXPECT_EQ(light_red.fg, 9);
                EXPECT_FALSE(light_red.bold);
                break;
            case Shown::eight_and_bold:
                EXPECT_EQ(light_red.fg, 1);
                EXPECT_TRUE(light_red.bold);
                break;
            case Shown::plain:
                // -1 stands for no colour set at all. Bold is left unchecked in this case.
                EXPECT_EQ(light_red.fg, -1);
                break;
        }
        // The probe is ended before the next pairing starts one of its own, which also shows that
        // it still takes keys under this description.
        ASSERT_TRUE(pane.send_text("!"));
        EXPECT_TRUE(pane.wait_for_exit().has_value());
    }
}

// The C locale promises no UTF-8, so the PC glyphs beyond ASCII need substitutes.
TEST(Terminal, OutsideUtf8ShowsAsciiStandIns) {
    e2e::TmuxPane pane(probe("tmux-256color", "C"));
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    const e2e::Screen& screen = pane.last_screen();
    // Row 3 starts at byte 0, so column 3 is byte 3.
    EXPECT_EQ(screen.at(3, 3).glyph, "v") << "the heart";
    // Row 5 starts at byte 128, so column 48 is byte 176.
    EXPECT_EQ(screen.at(48, 5).glyph, ".") << "the light shade";
    // A glyph of one byte cannot be a multi-byte UTF-8 character, so this covers the whole screen
    // without listing the substitutes.
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            ASSERT_EQ(screen.at(column, row).glyph.size(), 1u)
                << "column " << column << ", row " << row;
}

// One key press and the event it must give. An empty tmux_keys means that bytes is sent instead.
struct TypedKey {
    std::vector<std::string> tmux_keys;  // names for send-keys, or raw bytes when bytes is set
    std::string bytes;
    int character;
    int scan_code;
    int ctrl;
};

// A single probe receives the whole table, so a key that gives an extra event, or none, shifts the
// numbers of those after it and fails there.
TEST(Terminal, KeysArriveAsPcKeystrokes) {
    // Keys without a character, such as arrows, F1 and Alt with a letter, carry 0 and are told
    // apart by scan code. Ctrl with a letter gives the control code: Ctrl-C is character 3, scan
    // 0x2E, the same scan code as a plain c.
    const std::vector<TypedKey> typed = {
        {{"Up"}, "", 0, 0x48, 0},        {{"Down"}, "", 0, 0x50, 0},
        {{"Left"}, "", 0, 0x4B, 0},      {{"Right"}, "", 0, 0x4D, 0},
        {{"KP8"}, "", 0, 0x48, 0},       {{"KP2"}, "", 0, 0x50, 0},
        {{"C-c"}, "", 3, 0x2E, 1},       {{"c"}, "", 'c', 0x2E, 0},
        {{"q"}, "", 'q', 0x10, 0},       {{"Q"}, "", 'Q', 0x10, 0},
        {{"C-q"}, "", 17, 0x10, 1},      {{"M-q"}, "", 0, 0x10, 0},
        {{"C-s"}, "", 19, 0x1F, 1},      {{"C-x"}, "", 24, 0x2D, 1},
        {{"y"}, "", 'y', 0x15, 0},       {{"M-y"}, "", 0, 0x15, 0},
        {{"C-Up"}, "", 0, 0x48, 1},      {{"F1"}, "", 0, 0x3B, 0},
        {{"Escape"}, "", 27, 0x01, 0},  // at once: the sequence after it still counts
        {{}, "\033[1;5B", 0, 0x50, 1},   {{}, "\033[A", 0, 0x48, 0},
        {{}, "\033[99~N", 'N', 0x31, 0},  // the unknown sequence gives nothing
    };
    e2e::TmuxPane pane(probe("tmux-256color"));
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    int number = 0;
    for (const TypedKey& key : typed) {
        // Matches the probe's count, which starts at 1. The last entry must be key 22: had the
        // unknown sequence before its N been logged as a key, N would be 23.
        ++number;
        SCOPED_TRACE(key.tmux_keys.empty() ? key.bytes : key.tmux_keys[0]);
        ASSERT_TRUE(key.tmux_keys.empty() ? pane.send_bytes(key.bytes)
                                          : pane.send_keys(key.tmux_keys));
        const std::string expected = key_line(number, key.character, key.scan_code, key.ctrl);
        // Waiting after each key matters because the log keeps just 14 lines, and the table is
        // longer than that.
        EXPECT_TRUE(pane.wait_for_text(expected)) << "wanted " << expected << "\n"
                                                  << pane.last_screen().text();
    }
    // '!' is the probe's own way out with code 0 and does not occur in the table, so the probe
    // cannot end early.
    ASSERT_TRUE(pane.send_text("!"));
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

// What a log row of the probe says about its key, without the key's number.
std::string logged_key(const e2e::Screen& screen, int row) {
    // A row such as "key 12: char 0 scan 72 ctrl 0" gives "char 0 scan 72 ctrl 0". A row still
    // unused has no colon and gives "".
    const std::string text = screen.row_text(row);
    const std::size_t colon = text.find(": ");
    if (colon == std::string::npos) return "";
    std::string key = text.substr(colon + 2);
    // Rows are padded with blanks to the screen's width; without this cut the result would never
    // equal a key_text.
    key.erase(key.find_last_not_of(' ') + 1);
    return key;
}

// The same text as key_line without its number, for tests that compare runs of keys and do not
// follow the count.
std::string key_text(int character, int scan_code, int ctrl) {
    return "char " + std::to_string(character) + " scan " + std::to_string(scan_code) + " ctrl " +
           std::to_string(ctrl);
}

// After each piece of input a '.' marks its end: sends the pieces with gap
// between them and returns the keys logged since the last mark, oldest first.
std::vector<std::string> keys_of_pieces(e2e::TmuxPane& pane, std::string_view first,
                                        std::string_view rest, std::chrono::milliseconds gap) {
    // The main keyboard's full stop, scan 0x34. The keypad's one is character 0, scan 0x53, so it
    // can be tested without being taken for the mark.
    const std::string mark = key_text('.', 0x34, 0);
    // Taken before anything is sent. When the pane was used before, the newest row is already a
    // mark, and only its key number tells it from the one about to come.
    const std::string last_row = pane.capture().row_text(log_last_row);
    pane.send_bytes(first);
    // This pause is the slow link: the probe has to decide what the first piece means before the
    // rest exists.
    std::this_thread::sleep_for(gap);
    pane.send_bytes(rest);
    pane.send_text(".");
    std::vector<std::string> keys;
    // The row must both differ from the old one and be a mark. The first condition alone would
    // stop at the first key logged, the second alone at the previous call's mark.
    if (!pane.wait_until([&](const e2e::Screen& s) {
            return s.row_text(log_last_row) != last_row && logged_key(s, log_last_row) == mark;
        }))
        return {"no mark"};
    // Walks up from row 22 to row 19, so it returns at most four keys, and stops at the previous
    // mark or an empty row. Inserting at the front turns newest first into oldest first. Esc on
    // row 21 and F2 on row 22 give Esc, F2.
    for (int row = log_last_row - 1; row >= log_last_row - 4; --row) {
        const std::string key = logged_key(pane.last_screen(), row);
        if (key == mark || key.empty()) break;
        keys.insert(keys.begin(), key);
    }
    return keys;
}

// The two pieces of one sequence, the key they must make together, and the name shown when it
// fails.
struct SplitCase {
    std::string_view first;
    std::string_view rest;
    int character;
    int scan_code;
    int ctrl;
    const char* why;
};

// Keys whose sequence a slow link cuts in two. F2 must not turn into Q
// (quit), nor keypad "." into n (No at the prompt). A piece that is ESC
// alone is the Esc key at once, and the rest still makes the key.
constexpr auto split_cases = std::to_array<SplitCase>({
    {"\033", "OQ", 0, 0x3C, 0, "F2 after its ESC"},
    {"\033O", "Q", 0, 0x3C, 0, "F2 after ESC O"},
    {"\033[1;5", "Q", 0, 0x3C, 1, "Ctrl-F2"},
    {"\033[1", ";2Q", 0, 0x3C, 0, "Shift-F2"},
    {"\033", "[12~", 0, 0x3C, 0, "F2 as a vt220 sends it"},
    {"\033", "On", 0, 0x53, 0, "keypad . in application mode"},
    {"\033O", "n", 0, 0x53, 0, "keypad . after ESC O"},
    {"\033", "[A", 0, 0x48, 0, "Up"},
});

// ESC followed by "OQ" must give two keys, Esc and then F2. "ESC O" followed by "Q" gives F2
// alone, because an unfinished longer piece is held back until the rest comes.
std::vector<std::string> keys_of_split(const SplitCase& c) {
    std::vector<std::string> keys;
    if (c.first == "\033") keys.push_back(key_text(27, 0x01, 0));
    keys.push_back(key_text(c.character, c.scan_code, c.ctrl));
    return keys;
}

// Both gaps are shorter than the usual wait of a second, so no piece may be given up as keys of
// its own. One pane serves all cases, since the marks keep their keys apart.
TEST(Terminal, SequencesSplitByASlowLinkArriveWhole) {
    e2e::TmuxPane pane(probe("tmux-256color"));
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    for (const auto gap : {std::chrono::milliseconds(100), std::chrono::milliseconds(300)}) {
        for (const SplitCase& c : split_cases) {
            SCOPED_TRACE(testing::Message() << c.why << ", " << gap.count() << " ms between");
            const std::vector<std::string> keys = keys_of_pieces(pane, c.first, c.rest, gap);
            EXPECT_EQ(keys, keys_of_split(c)) << pane.last_screen().text();
        }
    }
}

// ESCDELAY sets the wait as it does for curses programs: longer, a key split
// by more than the usual second still comes whole; shorter, the pieces are
// keys of their own.
TEST(Terminal, EscdelaySetsTheWait) {
    // The variable's value in milliseconds, the pause between ESC and "OQ", and the keys that must
    // result.
    struct Case {
        const char* escdelay;
        std::chrono::milliseconds gap;
        std::vector<std::string> keys;
    };
    // In the first case 1500 ms is within the wait of 3000, so "OQ" still makes F2. In the second
    // 300 ms is past the wait of 50, so O and Q arrive as plain letters. Esc comes first both
    // times.
    const Case cases[] = {
        {"3000", std::chrono::milliseconds(1500), {key_text(27, 0x01, 0), key_text(0, 0x3C, 0)}},
        {"50",
         std::chrono::milliseconds(300),
         {key_text(27, 0x01, 0), key_text('O', 0x18, 0), key_text('Q', 0x10, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ESCDELAY=" << c.escdelay);
        e2e::PaneOptions options = probe("tmux-256color");
        options.environment.push_back(std::string("ESCDELAY=") + c.escdelay);
        // Each value needs a new probe, because the variable reaches it through the environment it
        // is started with.
        e2e::TmuxPane pane(options);
        ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
        EXPECT_EQ(keys_of_pieces(pane, "\033", "OQ", c.gap), c.keys) << pane.last_screen().text();
    }
}

// A lone Esc acts as it comes, however long the escape wait: here a minute,
// far longer than the test waits for the key. What follows within the wait
// still completes a sequence.
TEST(Terminal, ALoneEscDoesNotWaitForTheEscapeDelay) {
    e2e::PaneOptions options = probe("tmux-256color");
    options.environment.push_back("ESCDELAY=60000");
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    ASSERT_TRUE(pane.send_keys({"Escape"}));
    EXPECT_TRUE(pane.wait_for_text(key_line(1, 27, 0x01, 0))) << pane.last_screen().text();
    // The ESC already delivered as key 1 is still remembered, so "[B" completes it to Down, scan
    // 0x50, as key 2. Forgotten, it would give the two keys '[' and 'B'.
    ASSERT_TRUE(pane.send_bytes("[B"));
    EXPECT_TRUE(pane.wait_for_text(key_line(2, 0, 0x50, 0))) << pane.last_screen().text();
}

// The time of day is the local one in the zone TZ names, an offset of a
// quarter hour included.
TEST(Terminal, TimeOfDayIsTheZonesLocalTime) {
    e2e::PaneOptions options = probe("tmux-256color");
    // In a POSIX TZ string the sign is reversed, so a minus means east. The rule is written out in
    // full and needs no zone database.
    options.environment.push_back("TZ=QBD-5:45");  // 5 h 45 min east of UTC all year
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    // Read before the key is sent, so the probe's clock reading comes after it and the difference
    // below is normally zero or a little more.
    const auto asked = std::chrono::system_clock::now();
    ASSERT_TRUE(pane.send_text("@"));
    ASSERT_TRUE(pane.wait_for_text("time ")) << pane.last_screen().text();
    const std::string shown = pane.last_screen().row_text(9);
    int hour = -1, minute = -1, second = -1, hundredths = -1;
    // All four fields must parse. The hundredths are read just to prove the format and are not
    // compared.
    ASSERT_EQ(std::sscanf(shown.c_str(), "time %d:%d:%d.%d", &hour, &minute, &second, &hundredths),
              4)
        << shown;
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(asked.time_since_epoch());
    // Seconds since local midnight. At 20:00:00 UTC, 72000 + 20700 = 92700, which wraps to 6300,
    // that is 01:45:00.
    const long expected = (utc.count() + 5 * 3600 + 45 * 60) % 86400;
    // Adding a day before the remainder keeps the result from going negative across midnight:
    // 00:00:01 shown against 23:59:59 expected is 1 - 86399 + 86400 = 2.
    const long difference = ((hour * 3600 + minute * 60 + second) - expected + 86400) % 86400;
    // Up to two seconds late passes, and so does one second early, which appears here as 86399.
    EXPECT_TRUE(difference <= 2 || difference >= 86400 - 1) << shown;
}

TEST(Terminal, KeysStruckDuringADelayKeepTheirOrder) {
    e2e::TmuxPane pane(probe("tmux-256color"));
    ASSERT_TRUE(pane.wait_for_text(ready));
    ASSERT_TRUE(pane.send_text("%"));
    // The keys must be struck inside the 1500 ms delay, and this text shows that it has begun. The
    // '%' itself is logged before it and is key 1.
    ASSERT_TRUE(pane.wait_for_text("delaying"));
    ASSERT_TRUE(pane.send_keys({"a", "Up", "b"}));
    ASSERT_TRUE(pane.wait_for_text("delay done"));
    // The last key struck is waited for first. Once it is on the screen as key 4, the two before
    // it must be there as well, with numbers 2 and 3 proving the order.
    EXPECT_TRUE(pane.wait_for_text(key_line(4, 'b', 0x30, 0))) << pane.last_screen().text();
    const e2e::Screen& screen = pane.last_screen();
    EXPECT_TRUE(screen.contains(key_line(2, 'a', 0x1E, 0)));
    EXPECT_TRUE(screen.contains(key_line(3, 0, 0x48, 0)));
}

// A file that does not exist gives an empty string. The probe writes a temporary file and renames
// it into place, so a read does not meet a half-written dump.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the screen differs from the 4000 bytes of video memory; "" when not.
std::string difference(const e2e::Screen& screen, const std::string& cells, int colours) {
    // 80 x 25 cells of two bytes: the character, then its attribute.
    if (cells.size() != 4000) return "no cells";
    for (int i = 0; i < 2000; ++i) {
        const auto character = static_cast<std::uint8_t>(cells[2 * i]);
        const auto attribute = static_cast<std::uint8_t>(cells[2 * i + 1]);
        // The low four bits are the text colour and the high four the background: attribute 0x1F
        // is white, 15, on blue, 1.
        int fg = attribute & 15;
        int bg = attribute >> 4;
        // Must be worked out before the masking below, which removes the bright bit it depends on.
        // With eight colours, 12 becomes 4 with bold; with 256 it stays 12 without.
        const bool bold = colours < 16 && fg >= 8;
        if (colours < 16) {
            fg &= 7;
            bg &= 7;
        }
        const e2e::Cell& cell = screen.at(i % 80, i / 80);
        // On a blank cell the text colour and bold cannot be seen, so the terminal may leave them
        // at anything. The glyph and the background are still compared.
        const bool blank = console::is_blank_byte(character);
        const std::string glyph = blank ? " " : std::string(console::cp437_utf8(character));
        if (cell.glyph != glyph || cell.bg != ansi_of_pc[bg] ||
            (!blank && (cell.fg != ansi_of_pc[fg] || cell.bold != bold)))
            return "cell " + std::to_string(i % 80) + "," + std::to_string(i / 80) + ": byte " +
                   std::to_string(character) + " attribute " + std::to_string(attribute) +
                   " shows '" + cell.glyph + "' fg " + std::to_string(cell.fg) + " bg " +
                   std::to_string(cell.bg) + (cell.bold ? " bold" : "");
    }
    return "";
}

// A description and its number of colours. difference only asks whether that number is below 16.
struct TermCase {
    const char* term;
    int colours;
};

void PrintTo(const TermCase& c, std::ostream* out) {
    *out << c.term;
}

// Runs the painting test once for a terminal with palette colours for the bright half and once for
// one that needs bold.
class TerminalFollowsCells : public testing::TestWithParam<TermCase> {};

// Whatever the cells go through, the terminal ends up showing them, with the
// moves and colours of the terminal's own description.
TEST_P(TerminalFollowsCells, ThroughRandomPainting) {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/qbd-cells-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dump = std::string(folder) + "/cells";
    e2e::PaneOptions options = probe(GetParam().term);
    // The probe writes its cells here before each wait for a key, so a new dump means that the
    // painting of the last key is finished.
    options.command = {QBD_TERMINAL_PROBE, "--dump", dump};
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    std::string cells = read_file(dump);
    // The probe's generator starts from a fixed value, so a run repeats the same 40 rounds of 20
    // changes and a failing round can be reproduced.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(pane.send_text("$"));
        const std::string before = cells;
        // Polls for up to 1000 x 5 ms, about five seconds, until the dump differs from the last
        // round's. Comparing the screen with an old dump would prove nothing.
        for (int tries = 0; tries < 1000 && cells == before; ++tries) {
            usleep(5000);
            cells = read_file(dump);
        }
        ASSERT_NE(cells, before) << "the probe did not paint";
        // Kept outside the lambda so that the message names the mismatch found in the final
        // capture.
        std::string last;
        // The dump can be ready before tmux has drawn the same output, so a mismatch is retried
        // and counts only if it lasts five seconds.
        EXPECT_TRUE(pane.wait_until(
            [&](const e2e::Screen& screen) {
                last = difference(screen, cells, GetParam().colours);
                return last.empty();
            },
            std::chrono::seconds(5)))
            << last << "\n"
            << pane.last_screen().text();
    }
    // The probe has to be gone before its folder is removed, or it could write another dump there.
    pane.send_text("!");
    pane.wait_for_exit();
    e2e::run_program({"rm", "-rf", folder});
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalFollowsCells,
                         // Not a bce terminal: tmux's capture leaves out the
                         // background of erased cells.
                         testing::Values(TermCase{"tmux-256color", 256}, TermCase{"screen", 8}),
                         [](const testing::TestParamInfo<TermCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in such
                             // names, so "tmux-256color" becomes "tmux256color".
                             std::string name;
                             for (const char* c = info.param.term; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Every way out leaves the terminal's modes as they were, the alternate
// screen left and the cursor shown again.
enum class Ending { quit_key, sigterm, sighup, crash, stop_and_continue, resize };

// A way out, or something gone through before the quit key, with its test name.
struct EndingCase {
    Ending ending;
    const char* name;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalRestore : public testing::TestWithParam<EndingCase> {};

// The switch either picks a signal to end by or puts the probe through a stop or a resize. The
// common part then ends it and compares the terminal with its state before the start.
TEST_P(TerminalRestore, LeavesTheTerminalAsItFoundIt) {
    const Ending ending = GetParam().ending;
    e2e::TmuxPane pane(probe("tmux-256color"));
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    // Zero means that the probe is ended with '!', which holds for the stop and the resize too,
    // once they have been gone through.
    int expected_signal = 0;
    switch (ending) {
        case Ending::quit_key:
            break;
        case Ending::sigterm:
            expected_signal = SIGTERM;
            break;
        case Ending::sighup:
            expected_signal = SIGHUP;
            break;
        case Ending::crash:
            // The fault is sent from outside as a signal, so the probe needs no code that crashes.
            expected_signal = SIGSEGV;
            break;
        case Ending::stop_and_continue:
            ASSERT_TRUE(pane.signal_program(SIGTSTP));
            // The stop has to be complete before the modes are read, since the probe gives the
            // terminal back on its way to stopping.
            ASSERT_TRUE(pane.wait_until_stopped());
            EXPECT_EQ(e2e::modes_of(pane.stty_stopped()), e2e::modes_of(pane.stty_before()))
                << "while stopped the shell has its terminal back";
            EXPECT_TRUE(pane.wait_until([](const e2e::Screen& s) { return !s.contains(ready); }))
                << "and its own screen";
            ASSERT_TRUE(pane.send_text("x"));  // typed at the shell's screen: waits for the probe
            ASSERT_TRUE(pane.resume());
            ASSERT_TRUE(pane.wait_for_text(ready)) << "painted whole again\n"
                                                   << pane.last_screen().text();
            // Number 1 shows that the key typed during the stop was neither lost nor preceded by a
            // stray one.
            EXPECT_TRUE(pane.wait_for_text(key_line(1, 'x', 0x2D, 0)));
            EXPECT_EQ(pane.last_screen().at(79, 24).glyph, "Z");
            break;
        case Ending::resize:
            ASSERT_TRUE(pane.resize(60, 20));
            // 60 columns and 20 rows are both below the minimum, and the notice must name the size
            // the window really has.
            ASSERT_TRUE(pane.wait_for_text("This window is 60x20; the game needs at least 80x25."))
                << pane.last_screen().text();
            ASSERT_TRUE(pane.send_text("k"));  // dropped: the notice hides the probe
            ASSERT_TRUE(pane.resize(80, 25));
            ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
            ASSERT_TRUE(pane.send_text("m"));
            // That m is key 1 proves the k was never logged; otherwise m would be key 2.
            ASSERT_TRUE(pane.wait_for_text(key_line(1, 'm', 0x32, 0))) << pane.last_screen().text();
            EXPECT_TRUE(pane.last_screen().contains(ready)) << "the screen is back intact";
            EXPECT_EQ(pane.last_screen().at(79, 24).glyph, "Z");
            break;
    }
    if (expected_signal != 0) {
        ASSERT_TRUE(pane.signal_program(expected_signal));
    } else {
        ASSERT_TRUE(pane.send_text("!"));
    }
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    // A program that catches a signal and then calls exit would show as exited. Its parent must
    // see it killed by the very signal sent.
    if (expected_signal != 0) {
        EXPECT_TRUE(status->signalled) << "the signal ends the program as it usually does";
        EXPECT_EQ(status->signal, expected_signal);
    } else {
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
    }
    // Two empty strings would be equal, so the comparison below means something only if the modes
    // were really read.
    EXPECT_FALSE(pane.stty_before().empty());
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
    EXPECT_TRUE(pane.wait_until([](const e2e::Screen& s) { return !s.contains(ready); }))
        << "the alternate screen is left\n"
        << pane.last_screen().text();
    EXPECT_EQ(pane.pane_modes(), e2e::untouched_pane_modes);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminalRestore,
    testing::Values(EndingCase{Ending::quit_key, "QuitKey"}, EndingCase{Ending::sigterm, "Sigterm"},
                    EndingCase{Ending::sighup, "Sighup"}, EndingCase{Ending::crash, "Crash"},
                    EndingCase{Ending::stop_and_continue, "StopAndContinue"},
                    EndingCase{Ending::resize, "Resize"}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// A key typed just before the suspend key, still unread when it stops the
// program, is read once it is continued: the suspend key flushes nothing.
TEST(Terminal, KeysTypedBeforeTheSuspendKeyOutliveTheStop) {
    e2e::TmuxPane pane(probe("tmux-256color"));
    ASSERT_TRUE(pane.wait_for_text(ready)) << pane.last_screen().text();
    // Sent together so that the suspend key can arrive while x is still unread. Number 1 after the
    // resume shows that x survived.
    ASSERT_TRUE(pane.send_bytes("x\x1a"));  // one write: the key, then Ctrl-Z
    ASSERT_TRUE(pane.wait_until_stopped());
    ASSERT_TRUE(pane.resume());
    EXPECT_TRUE(pane.wait_for_text(key_line(1, 'x', 0x2D, 0))) << pane.last_screen().text();
    ASSERT_TRUE(pane.send_text("!"));
    EXPECT_TRUE(pane.wait_for_exit().has_value());
}

TEST(Terminal, RefusesWhenStandardInputIsNoTerminal) {
    int status = 0;
    // Run without a pane, so its output is captured as well. TERM names a real terminal to rule
    // out a refusal on that account, and 2>&1 brings in the message written to standard error.
    const std::string output = e2e::run_program(
        {"sh", "-c", std::string("TERM=xterm '") + QBD_TERMINAL_PROBE + "' </dev/null 2>&1"},
        &status);
    // The whole output is compared, so an escape sequence sent before the refusal would fail this
    // too.
    EXPECT_EQ(output, "terminal_probe: standard input and output must be a terminal\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

// A null term means that TERM is unset, which differs from an empty one. The message is compared
// with the start of the first row.
struct RefusalCase {
    const char* name;
    const char* term;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// One run for each TERM that the probe must turn down.
class TerminalRefusal : public testing::TestWithParam<RefusalCase> {};

// Each refusal names its real cause.
TEST_P(TerminalRefusal, WritesOneLineAndTouchesNothingElse) {
    const char* term = GetParam().term;
    e2e::PaneOptions options = probe(term != nullptr ? term : "");
    // The options carry a TERM entry in any case, so env has to take the variable away just before
    // the probe starts.
    if (term == nullptr) options.command = {"env", "-u", "TERM", QBD_TERMINAL_PROBE};
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.started());
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0);
    const e2e::Screen screen = pane.capture();
    // A prefix is enough because the row is padded. The two blanks that end the "TERM is not set"
    // messages make sure no further advice follows them.
    EXPECT_EQ(screen.row_text(0).substr(0, std::string(GetParam().message).size()),
              GetParam().message);
    // With rows 1 to 24 blank the refusal took one line and painted nothing.
    for (int row = 1; row < 25; ++row)
        EXPECT_EQ(screen.row_text(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

// Longer than any name setupterm takes.
const std::string absurd_term(5000, 'x');

// The long entry points into absurd_term, so that string must stay defined above this table and
// live as long as it does.
const auto refusal_cases = std::to_array<RefusalCase>({
    {"Unknown", "no-such-terminal",
     "terminal_probe: terminfo does not know this terminal; check TERM"},
    {"AbsurdlyLong", absurd_term.c_str(),
     "terminal_probe: terminfo does not know this terminal; check TERM"},
    {"Unset", nullptr, "terminal_probe: TERM is not set  "},
    {"Empty", "", "terminal_probe: TERM is not set  "},
    {"Dumb", "dumb", "terminal_probe: this terminal cannot place its cursor"},
    {"Hardcopy", "diablo",
     "terminal_probe: this hardcopy terminal cannot hold a screen; check TERM"},
    {"HardcopyDecwriter", "decwriter",
     "terminal_probe: this hardcopy terminal cannot hold a screen"},
});

// The names go into the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRefusal, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// A break handler the system refuses breaks the promise that a break from
// outside is only noted: the terminal is then refused too, untouched.
TEST(Terminal, RefusedBreakHandlerRefusesTheTerminal) {
    e2e::PaneOptions options = probe("tmux-256color");
    // The preloaded sigaction answers EINVAL to a handler for SIGINT and passes other requests on,
    // so just this one step of the start fails.
    options.environment.push_back(std::string("LD_PRELOAD=") + QBD_REFUSED_SIGINT);
    // In a build with AddressSanitizer its runtime objects to a library loaded ahead of it and
    // would end the probe before the test began.
    options.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    e2e::TmuxPane pane(options);
    ASSERT_TRUE(pane.started());
    const auto status = pane.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << pane.last_screen().text();
    EXPECT_TRUE(status->exited && status->code != 0);
    EXPECT_TRUE(pane.capture().row_text(0).starts_with("terminal_probe: cannot watch for breaks "))
        << pane.last_screen().text();
    // Together with the modes below this shows that the handlers are tried before the terminal is
    // changed.
    EXPECT_EQ(pane.pane_modes(), e2e::untouched_pane_modes);
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

// With hardly a file left to open, whatever fails first for want of one,
// the refusal says so. The limits are tried in turn, since what each start
// holds open by then is its own affair.
TEST(Terminal, RefusalForWantOfFilesSaysSo) {
    // Counts the starts that failed, so that the test cannot pass just because all limits turned
    // out to be enough.
    int refusals = 0;
    // Standard input, output and error take three, so a limit of 4 leaves one more file and a
    // limit of 10 leaves seven.
    for (int open_files = 4; open_files <= 10; ++open_files) {
        SCOPED_TRACE(testing::Message() << "at most " << open_files << " open files");
        e2e::PaneOptions options = probe("tmux-256color");
        // The limit is set in the shell and survives exec. "$0" is the argument after the script,
        // so the probe takes the shell's place under that limit.
        options.command = {"sh", "-c", "ulimit -n " + std::to_string(open_files) + "; exec \"$0\"",
                           QBD_TERMINAL_PROBE};
        e2e::TmuxPane pane(options);
        ASSERT_TRUE(pane.started());
        // Either outcome is allowed at a given limit, so the wait ends at the first sign of one or
        // the other.
        ASSERT_TRUE(pane.wait_until([](const e2e::Screen& s) {
            return s.contains(ready) || s.contains("terminal_probe: ");
        })) << pane.last_screen().text();
        // This limit was enough: the probe is ended and the limit is not counted.
        if (pane.last_screen().contains(ready)) {
            ASSERT_TRUE(pane.send_text("!"));
            EXPECT_TRUE(pane.wait_for_exit().has_value());
            continue;
        }
        ++refusals;
        // Whichever step ran out, the message must name the lack of files and not blame the
        // terminal or TERM.
        EXPECT_TRUE(
            pane.last_screen().row_text(0).starts_with("terminal_probe: too many open files"))
            << pane.last_screen().text();
    }
    EXPECT_GE(refusals, 2) << "the guard's pipe and the description at least";
}

}  // namespace
