// The presenter on terminals whose last column behaves differently: the
// cursor waits there (xterm), goes on to the next line at once (ansi, sun,
// cons25, cygwin, pcansi) or stays (margins off). Followed on a screen model
// of the same kind, the output must paint the cells and never scroll.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "console/unix/presenter.h"
#include "tests/support/screen_model.h"

namespace {

using namespace screen_model;

struct MarginCase {
    const char* name;
    bool auto_margins;
    bool deferred_wrap;
    const char* insert_on;    // smir, with rmir
    const char* insert_one;   // ich1
    const char* insert_many;  // ich, by the fake expand's name
    Wrap wrap;                // how the model wraps
    bool corner_painted;      // false: the terminal cannot paint its corner without scrolling
};

const auto margin_cases = std::to_array<MarginCase>({
    {"DeferredWrap", true, true, nullptr, nullptr, nullptr, Wrap::deferred, true},  // xterm
    {"NoAutomaticMargins", false, false, nullptr, nullptr, nullptr, Wrap::immediate, true},
    {"ImmediateWrapInsertMode", true, false, "\033[4h", nullptr, nullptr, Wrap::immediate,
     true},  // cygwin
    {"ImmediateWrapInsertCharacter", true, false, nullptr, "\033[@", nullptr, Wrap::immediate,
     true},  // sun, cons25
    {"ImmediateWrapParameterInsert", true, false, nullptr, nullptr, "ich", Wrap::immediate,
     true},  // ansi
    {"ImmediateWrapNoInsert", true, false, nullptr, nullptr, nullptr, Wrap::immediate,
     false},  // pcansi
});

void PrintTo(const MarginCase& c, std::ostream* out) {
    *out << c.name;
}

Model model;
void capture(std::span<const char> bytes) {
    model.feed(std::string_view(bytes.data(), bytes.size()));
}

class PresenterMargins : public testing::TestWithParam<MarginCase> {
  protected:
    void SetUp() override {
        const MarginCase& c = GetParam();
        console::headless_reset();
        model = Model{};
        model.bce = false;
        model.wrap = c.wrap;
        model.margins = c.auto_margins;
        console::terminal::TerminalCapabilities caps = xterm_like(256, false);
        caps.auto_margins = c.auto_margins;
        caps.deferred_wrap = c.deferred_wrap;
        caps.insert_on = c.insert_on;
        caps.insert_off = c.insert_on != nullptr ? "\033[4l" : nullptr;
        caps.insert_one = c.insert_one;
        caps.insert_many = c.insert_many;
        console::terminal::presenter_setup(caps, capture);
        console::terminal::presenter_resize(80, 25);
    }

    void present(bool cursor = false) {
        console::terminal::present_screen(console::video_memory(), cursor);
    }

    void expect_model_matches() {
        ASSERT_EQ(model.failure, "");
        ASSERT_EQ(first_difference(model, 256, GetParam().corner_painted), "");
    }
};

// Every cell of the screen, the corner included, differs from the one left
// of it, as the bottom row of a board with an item in its last cell does.
TEST_P(PresenterMargins, PaintsAFullScreenWithoutScrolling) {
    console::clear_screen();
    for (std::int32_t row = 0; row < 25; ++row)
        for (std::int32_t column = 0; column < 80; ++column)
            console::put_cell(column, row, static_cast<char>('A' + (row + column) % 26),
                              1 + (row + column) % 15, 0);
    present();
    EXPECT_EQ(model.scrolls, 0);
    ASSERT_NO_FATAL_FAILURE(expect_model_matches());
    console::put_cell(79, 24, '#', 7, 0);  // the corner alone
    console::put_cell(78, 24, '*', 12, 0);
    present();
    EXPECT_EQ(model.scrolls, 0);
    ASSERT_NO_FATAL_FAILURE(expect_model_matches());
    present(true);
    EXPECT_EQ(model.row, 0) << "a shown cursor rests on the top-left cell";
    EXPECT_EQ(model.column, 0);
}

TEST_P(PresenterMargins, PaintsWhatTheCellsHoldThroughManyFrames) {
    std::mt19937 random(7);
    console::clear_screen();
    present();
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        for (int change = static_cast<int>(random() % 4); change >= 0; --change) scribble(random);
        // The last column and the corner, which the scribbles seldom reach.
        if (frame % 3 == 0)
            console::put_cell(79, static_cast<int>(random() % 25),
                              static_cast<char>(33 + random() % 90), 1 + random() % 15, 0);
        if (frame % 5 == 0) console::print_text(60, 24, "runs into the corner", 10, 0);
        present(frame % 50 == 49);
        ASSERT_NO_FATAL_FAILURE(expect_model_matches());
    }
    EXPECT_EQ(model.scrolls, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PresenterMargins, testing::ValuesIn(margin_cases),
                         [](const testing::TestParamInfo<MarginCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
