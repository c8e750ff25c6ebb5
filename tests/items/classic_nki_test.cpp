// The item file the game ships: every line a description the message line
// can show whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Splits the file at line feeds alone. Binary mode keeps a carriage return in its line, so a file
// saved with CR LF ends fails the printable check below.
std::vector<std::string> shipped_lines() {
    std::ifstream file(QBD_SOURCE_DIR "/nki/classic.nki", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    for (const char byte : bytes) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += byte;
        }
    }
    // Only a line feed pushes a line: "a\nb" would give one line and leave "b" here.
    EXPECT_TRUE(line.empty()) << "the last line has no line feed";
    return lines;
}

TEST(ClassicNki, HoldsTwoHundredDistinctPrintableDescriptions) {
    const std::vector<std::string> lines = shipped_lines();
    // A wrong count ends the test at once, before any line is looked at.
    ASSERT_EQ(lines.size(), 200u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(testing::Message() << "line " << i + 1 << ": " << line);
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 72u);  // shown whole on the message line
        for (const char c : line) EXPECT_TRUE(c >= 32 && c <= 126) << "byte " << int(c);
        EXPECT_NE(line.back(), ' ');
        // insert reports false in second when an equal line is already in the set.
        EXPECT_TRUE(seen.insert(line).second) << "said twice";
    }
}

}  // namespace
