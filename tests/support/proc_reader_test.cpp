// The /proc reader the end-to-end tests and the benchmarks watch the game by.
#include "tests/support/proc_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(ProcReader, StatFieldsCountFromTheLastParenthesis) {
    struct Case {
        const char* reason;
        std::string line;
        std::string name;
        char state;
        unsigned long long cpu_ticks, started;
    };
    // The fields after the state, which is field 3: 1 to 10 are fields 4 to 13, 120 is utime (14),
    // 7 is stime (15) and 98765 is the start (22). The CPU ticks expected below are therefore 120
    // + 7 = 127.
    const std::string tail = " 1 2 3 4 5 6 7 8 9 10 120 7 0 0 20 0 1 0 98765 4096 100";
    const std::vector<Case> cases = {
        {"a plain name", "4242 (quillbarrowdan) S" + tail, "quillbarrowdan", 'S', 127, 98765},
        {"blanks and parentheses in the name", "7 (a) (b c)) Z" + tail, "a) (b c)", 'Z', 127,
         98765},
        {"a wine process", "99 (conhost.exe) R" + tail, "conhost.exe", 'R', 127, 98765},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto stat = proc::parse_stat(c.line);
        ASSERT_TRUE(stat.has_value());
        EXPECT_EQ(stat->name, c.name);
        EXPECT_EQ(stat->state, c.state);
        EXPECT_EQ(stat->utime + stat->stime, c.cpu_ticks);
        EXPECT_EQ(stat->started, c.started);
    }
    // The line ends at field 6, before the start time in field 22, so there is no result rather
    // than a half-filled one.
    EXPECT_FALSE(proc::parse_stat("12 (cut short) S 1 2 3"));
    EXPECT_FALSE(proc::parse_stat("no name at all"));
}

TEST(ProcReader, ReadsThisProcess) {
    const auto stat = proc::read_stat(getpid());
    ASSERT_TRUE(stat.has_value());
    // A process that is reading its own stat is on a CPU at that moment.
    EXPECT_EQ(stat->state, 'R');
    const auto peak = proc::status_field(getpid(), "VmHWM");
    ASSERT_TRUE(peak.has_value());
    // The value carries a unit after the number; stol stops at the blank before it.
    EXPECT_GT(std::stol(*peak), 0) << *peak;
    EXPECT_FALSE(proc::status_field(getpid(), "NoSuchField"));
    EXPECT_FALSE(proc::status_field(getpid(), "VmHW")) << "a prefix of a name is not the name";
    const auto all = proc::processes();
    EXPECT_NE(std::find(all.begin(), all.end(), getpid()), all.end());
}

}  // namespace
