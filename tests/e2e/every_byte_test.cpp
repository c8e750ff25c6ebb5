// An item file holding every byte value, control codes and escape sequences
// among them: every description touched shows as glyphs in its 72 cells, no
// byte of it acts on the terminal, and the terminal ends as it began.
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/disturbed_game.h"

namespace {

using namespace disturbed;

// Written into every line: what would clear the screen, colour it, set the
// title, move the cursor home or back, if any of it reached the terminal.
const std::string hostile =
    "\x1b[2J\x1b[31m\x1b]0;gone\x07\r\b\t\x1b[H\x9b"
    "2J\x1b";

// Line i: the tag "L<i> " to find it again, the hostile bytes, then a run of
// all byte values but LF and Ctrl-Z (which end a line and the file) carried
// on from line to line; 72 bytes, so none is cut or filled.
std::vector<std::string> every_byte_lines() {
    std::vector<std::string> lines;
    int next = 0;
    for (int i = 1; i <= 200; ++i) {
        std::string line = "L" + std::to_string(i) + " " + hostile;
        while (line.size() < 72) {
            const int byte = next;
            next = (next + 1) % 256;
            if (byte == 10 || byte == 26) continue;
            line += static_cast<char>(byte);
        }
        if (line.back() == '\r') line.back() = 'x';  // CR LF would end the line early
        lines.push_back(line);
    }
    return lines;
}

// The code point of one UTF-8 glyph, or -1 when it is not exactly one.
long code_point_of(const std::string& glyph) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(glyph[i]); };
    if (glyph.size() == 1 && b(0) < 0x80) return b(0);
    if (glyph.size() == 2 && (b(0) & 0xe0) == 0xc0) return (b(0) & 0x1f) << 6 | (b(1) & 0x3f);
    if (glyph.size() == 3 && (b(0) & 0xf0) == 0xe0)
        return (b(0) & 0x0f) << 12 | (b(1) & 0x3f) << 6 | (b(2) & 0x3f);
    return -1;
}

class EveryByte : public DisturbedGame {
  protected:
    void SetUp() override {
        lines_ = every_byte_lines();
        std::ofstream file(folder_.item_file(), std::ios::binary);
        for (const std::string& line : lines_) file << line << '\n';
        file << '\x1a' << "nothing from the Ctrl-Z on is read\x1b[2J\n";
    }

    // Row 1 shows line `tag` cell for cell: printable ASCII as itself, the
    // three blank bytes as blanks, every other byte as one glyph that is no
    // control character. Everything outside columns 0..71 stays as it was.
    void expect_shown_as_glyphs(const e2e::Screen& before, const e2e::Screen& after) {
        const std::string row = after.row_text(1);
        ASSERT_EQ(row[0], 'L') << row;
        const int index = std::stoi(row.substr(1, 3));
        ASSERT_TRUE(index >= 1 && index <= 200) << row;
        const std::string& line = lines_[static_cast<std::size_t>(index - 1)];
        ++descriptions_checked_;
        for (int column = 0; column < 72; ++column) {
            const auto byte = static_cast<unsigned char>(line[static_cast<std::size_t>(column)]);
            const e2e::Cell& cell = after.at(column, 1);
            SCOPED_TRACE(testing::Message()
                         << "line " << index << ", column " << column << ", byte " << int{byte});
            EXPECT_TRUE(has_colour(cell, 7) || cell.glyph == " ");
            if (byte == 0 || byte == 32 || byte == 255) {
                EXPECT_EQ(cell.glyph, " ");
            } else if (byte > 32 && byte < 127) {
                EXPECT_EQ(cell.glyph, std::string(1, static_cast<char>(byte)));
            } else {
                const long c = code_point_of(cell.glyph);
                EXPECT_TRUE(c >= 0xa0 && c != 0xad) << "glyph \"" << cell.glyph << "\"";
            }
        }
        for (int r = 0; r < 25; ++r)
            for (int column = r == 1 ? 72 : 0; column < 80; ++column)
                EXPECT_TRUE(looks_alike(after.at(column, r), before.at(column, r)))
                    << "column " << column << ", row " << r << " changed";
    }

    std::vector<std::string> lines_;
    int descriptions_checked_ = 0;
};

TEST_F(EveryByte, DescriptionsShowGlyphsAndTheTerminalKeepsItsState) {
    ASSERT_NO_FATAL_FAILURE(start_playing());
    // The kitten may come early: more boards until a few descriptions were seen.
    for (int game = 0; game < 4; ++game) {
        ASSERT_NO_FATAL_FAILURE(
            touch_until_kitten([&](const e2e::Screen& before, const e2e::Screen& after) {
                expect_shown_as_glyphs(before, after);
            }));
        ASSERT_TRUE(pane_->wait_for_text(prompt_text)) << pane_->last_screen().text();
        EXPECT_EQ(pane_->last_screen().row_text(2), std::string(80, '-'));
        if (descriptions_checked_ >= 5) break;
        pane_->send_text("y");
        ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
        const auto robots = robot_candidates(pane_->last_screen());
        if (robots.size() != 1) break;  // a grey # item: this board cannot be read
        robot_ = robots.front();
    }
    EXPECT_GE(descriptions_checked_, 1);
    if (!pane_->last_screen().contains(prompt_text)) {
        pane_->send_text("q");
    } else {
        pane_->send_text("n");
    }
    expect_clean_exit();
}

}  // namespace
