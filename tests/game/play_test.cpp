#include "game/play.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/face/text_screen.h"
#include "console/headless/headless.h"
#include "random/random.h"
#include "tests/support/headless_game.h"
#include "tests/support/screen_texts.h"

namespace {

constexpr console::BiosKey key_quit{'Q', 0x10, 0};

using namespace headless_game;

// Description i: its number, then letters up to the full 72 characters, so
// that every column of the message line tells which entry painted it.
std::string description(std::int32_t index) {
    std::string text = "item " + std::to_string(index) + ":";
    while (text.size() < 72) text += static_cast<char>('a' + (index + text.size()) % 26);
    return text;
}

/*
 * The player at the keyboard. The headless console asks for a key only when
 * the game waits with an empty queue, which is exactly when the effect of the
 * previous key is on the screen: each key's check runs then, given the
 * screen as it was before the key.
 */
struct Move {
    console::BiosKey key;
    std::function<void(const Cells& before)> check;
};

std::deque<Move> moves;
std::optional<Move> last_move;
Cells before_last_move{};
std::int32_t asides_before_last_move = 0;
std::function<void()> when_out_of_moves;  // may add moves; a wait with none fails
std::uint32_t last_key_clock = 0;         // virtual time when the last key was given

console::BiosKey play_next() {
    if (last_move && last_move->check) last_move->check(before_last_move);
    last_move.reset();
    if (moves.empty() && when_out_of_moves) when_out_of_moves();
    if (moves.empty()) {
        ADD_FAILURE() << "the game waited for a key the script does not have";
        return console::no_scripted_key;
    }
    last_move = moves.front();
    moves.pop_front();
    before_last_move = snapshot();
    asides_before_last_move = console::headless_asides();
    last_key_clock = console::headless_clock();
    return last_move->key;
}

// Nothing changed on the screen, and nothing was said aside.
void expect_unchanged(const Cells& before) {
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(console::headless_asides(), asides_before_last_move);
}

// A step into the edge: nothing on the screen, and the edge said aside once.
void expect_edge(const Cells& before) {
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(console::headless_asides(), asides_before_last_move + 1);
    EXPECT_EQ(console::headless_last_aside(), game::edge_aside);
}

// The walk steps onto empty cells: each blanks columns 0..71 of the message
// line, leaves 72..79 alone and moves the robot by one cell.
void add_walk(const std::vector<std::size_t>& path) {
    for (const std::size_t d : path) {
        moves.push_back({arrow_keys[d], [](const Cells& before) {
                             for (std::int32_t column = 0; column < 72; ++column) {
                                 EXPECT_EQ(row_text(1, column, column), " ");
                                 EXPECT_EQ(attribute_at(column, 1), 7);
                             }
                             for (std::int32_t column = 72; column < 80; ++column)
                                 EXPECT_EQ(snapshot()[static_cast<std::size_t>(80 + column)],
                                           before[static_cast<std::size_t>(80 + column)]);
                             expect_board_on_screen();
                             EXPECT_EQ(console::headless_asides(), asides_before_last_move);
                         }});
    }
}

// Walks to the nearest cell meeting goal; false when there is none.
[[nodiscard]] bool add_walk_to(const std::function<bool(Cell)>& goal, Cell& end) {
    const auto path = walk_to(goal);
    if (!path) return false;
    add_walk(*path);
    end = robot();
    for (const std::size_t d : *path) end = moved(end, d);
    return true;
}

void add_touch(Cell from, std::size_t d) {
    const Cell item = moved(from, d);
    moves.push_back({arrow_keys[d], [item](const Cells&) {
                         board::CellParts parts{};
                         board::decode_cell(code_at(item), parts);
                         EXPECT_EQ(row_text(1, 0, 71), description(parts.description_index));
                         for (std::int32_t column = 0; column < 72; ++column)
                             EXPECT_EQ(attribute_at(column, 1), 7);
                         expect_board_on_screen();  // the robot stayed
                     }});
}

class PlayLoop : public testing::Test {
  protected:
    void SetUp() override {
        console::headless_reset();
        console::headless_set_key_source(play_next);
        moves.clear();
        last_move.reset();
        when_out_of_moves = nullptr;
        for (std::int32_t i = 1; i <= 200; ++i) {
            const std::string text = description(i);
            text.copy(game::item_table()[static_cast<std::size_t>(i - 1)].data(), 72);
        }
    }
    void TearDown() override { console::headless_set_key_source(nullptr); }
};

TEST_F(PlayLoop, SetUpPaintsTitleSeparatorBoardAndRobot) {
    for (const std::int32_t seed : {1, 4242, 1573039}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        console::headless_reset();
        rng::seed_random(seed);
        ASSERT_EQ(game::set_up_game(), game::SetUp::ready);
        std::int32_t items = 0;
        std::int32_t kittens = 0;
        for (const std::int32_t code : game::current_board()) {
            items += code > 0 ? 1 : 0;
            kittens += code > 0 && is_kitten(code) ? 1 : 0;
        }
        EXPECT_EQ(items, 24);
        EXPECT_EQ(kittens, 1);
        EXPECT_TRUE(is_empty(robot()));
        expect_fresh_game_screen();
    }
}

// The robot walks to each edge of the board and pushes against it, touches an
// item twice and steps away.
TEST_F(PlayLoop, StepsTouchesAndEdges) {
    rng::seed_random(4242);
    ASSERT_EQ(game::set_up_game(), game::SetUp::ready);
    // Marks where only the found animation paints: no step may touch them.
    console::print_text(72, 1, "@@@@@@@@", 9, 0);

    struct Edge {
        std::function<bool(Cell)> reached;
        std::size_t push;  // the direction that would leave the board
    };
    const auto edges = std::to_array<Edge>({
        {[](Cell c) { return c.y == 1; }, 0},
        {[](Cell c) { return c.y == 22; }, 1},
        {[](Cell c) { return c.x == 1; }, 2},
        {[](Cell c) { return c.x == 80; }, 3},
    });
    Cell at = robot();
    for (const Edge& edge : edges) {
        moves.clear();
        ASSERT_TRUE(add_walk_to(edge.reached, at));
        when_out_of_moves = [&] {
            EXPECT_EQ(robot().x, at.x);
            EXPECT_EQ(robot().y, at.y);
            // As if a description stood there: the edge must leave it.
            console::print_text(0, 1, "a message that stays", 7, 0);
            moves.push_back({arrow_keys[edge.push], expect_edge});
            moves.push_back({arrow_keys[edge.push], expect_edge});
            moves.push_back({key_quit, {}});
            when_out_of_moves = nullptr;
        };
        EXPECT_EQ(game::play_loop().end, game::PlayEnd::quit);
        at = robot();
    }

    moves.clear();
    Cell spot{};
    ASSERT_TRUE(
        add_walk_to([](Cell c) { return item_next_to(c, is_plain_item).has_value(); }, spot));
    const std::size_t d = *item_next_to(spot, is_plain_item);
    add_touch(spot, d);
    moves.push_back({arrow_keys[d], expect_unchanged});   // the same text again
    moves.push_back({{'c', 0x2E, 0}, expect_unchanged});  // C without Ctrl
    moves.push_back({{'x', 0x2D, 0}, expect_unchanged});
    when_out_of_moves = [&] {
        when_out_of_moves = nullptr;
        const auto away = walk_to([&](Cell c) { return c.x != spot.x || c.y != spot.y; });
        ASSERT_TRUE(away && away->size() == 1);
        add_walk(*away);
        moves.push_back({key_quit, {}});
    };
    EXPECT_EQ(game::play_loop().end, game::PlayEnd::quit);
    EXPECT_EQ(row_text(1, 72, 79), "@@@@@@@@");
}

struct QuitCase {
    console::BiosKey key;
    const char* reason;
};

constexpr auto quit_cases = std::to_array<QuitCase>({
    {{'q', 0x10, 0}, "q"},
    {{'Q', 0x10, 0}, "Shift-Q"},
    {{17, 0x10, 1}, "Ctrl-Q"},
    {{0, 0x10, 0}, "Alt-Q: the scan code alone"},
    {{3, 0x2E, 1}, "Ctrl-C"},
});

TEST_F(PlayLoop, QuitKeysEndTheRunWithoutAPrompt) {
    for (const QuitCase& c : quit_cases) {
        SCOPED_TRACE(c.reason);
        console::headless_reset();
        console::headless_set_key_source(play_next);
        rng::seed_random(99);
        moves.push_back({{'c', 0x2E, 0}, expect_unchanged});
        moves.push_back({{'C', 0x2E, 0}, expect_unchanged});
        moves.push_back({{'\r', 0x1C, 0}, expect_unchanged});
        moves.push_back({{'n', 0x31, 0}, expect_unchanged});
        moves.push_back({c.key, {}});
        EXPECT_EQ(game::run_games(), game::RunEnd::shut_down);
        EXPECT_TRUE(moves.empty());
        expect_cleared_with_cursor_shown();
    }
}

// A generator stuck at its degenerate state finds no cell for the robot:
// the run ends at once instead of waiting on a board that cannot be won.
TEST_F(PlayLoop, NoRoomForTheRobotEndsTheRun) {
    console::headless_set_key_source(nullptr);  // a key read would abort
    rng::seed_random(0);
    EXPECT_EQ(game::run_games(), game::RunEnd::shut_down);
    expect_cleared_with_cursor_shown();
}

// Breaks are only noted while the game runs: one struck before a title must
// not end the program when the next game is set up.
TEST(GameTitle, ABreakBeforeTheTitleIsForgotten) {
    console::headless_reset();
    console::install_break_handlers();
    std::raise(SIGINT);
    EXPECT_FALSE(game::show_game_title(0));
    console::leave_console({});
}

struct Plan {
    std::int32_t seed;
    board::Board second_board;
    board::CellPosition second_robot;
};

// A seed whose first board has an empty cell, reachable by the robot, next
// to both the kitten and another item, and whose second board lets the robot
// reach the kitten.
std::optional<Plan> find_plan() {
    const auto touches_both = [](Cell c) {
        return item_next_to(c, is_kitten).has_value() && item_next_to(c, is_plain_item).has_value();
    };
    const auto next_to_kitten = [](Cell c) { return item_next_to(c, is_kitten).has_value(); };
    for (std::int32_t seed = 1; seed < 2000; ++seed) {
        rng::seed_random(seed);
        if (game::set_up_game() != game::SetUp::ready || !walk_to(touches_both)) continue;
        if (game::set_up_game() != game::SetUp::ready || !walk_to(next_to_kitten)) continue;
        return Plan{seed, game::current_board(), game::robot_position()};
    }
    return std::nullopt;
}

/*
 * Two games in one run: the kitten touched right after a description, the
 * prompt, a yes that deals the next board of the same sequence, the kitten
 * again and a no.
 */
TEST_F(PlayLoop, FoundSequencePlayAgainAndNo) {
    const std::optional<Plan> plan = find_plan();
    ASSERT_TRUE(plan);
    console::headless_reset();
    console::headless_set_key_source(play_next);
    rng::seed_random(plan->seed);

    std::int32_t phase = 0;
    // Checked at the prompt, against the screen before the kitten was touched.
    const auto found_and_asked = [](const Cells& before) {
        EXPECT_EQ(console::headless_clock() - last_key_clock, 5000u);  // 4 frames, 1 pause
        EXPECT_EQ(row_text(0, 0, 31), screen_texts::again_prompt);
        EXPECT_EQ(row_text(0, 75, 76), "\x03\x03");
        EXPECT_EQ(row_text(1, 0, 34), screen_texts::found_text);
        for (std::int32_t column = 35; column < 72; ++column)
            EXPECT_EQ(snapshot()[static_cast<std::size_t>(80 + column)],
                      before[static_cast<std::size_t>(80 + column)])
                << column;
        EXPECT_EQ(row_text(1, 72, 75), "   #");
        EXPECT_EQ(row_text(1, 77, 79), "   ");
        expect_board_on_screen();  // the robot did not move onto the kitten
    };
    when_out_of_moves = [&] {
        switch (phase++) {
            case 0: {  // the first board: an item, then the kitten next to it
                expect_fresh_game_screen();
                Cell spot{};
                ASSERT_TRUE(add_walk_to(
                    [](Cell c) {
                        return item_next_to(c, is_kitten) && item_next_to(c, is_plain_item);
                    },
                    spot));
                add_touch(spot, *item_next_to(spot, is_plain_item));
                moves.push_back({arrow_keys[*item_next_to(spot, is_kitten)], found_and_asked});
                break;
            }
            case 1:  // still at the prompt
                moves.push_back({{'x', 0x2D, 0}, expect_unchanged});
                moves.push_back({{'y', 0x15, 0}, {}});
                break;
            case 2: {  // the next board, from the same sequence
                EXPECT_TRUE(game::current_board() == plan->second_board);
                EXPECT_EQ(game::robot_position().x, plan->second_robot.x);
                EXPECT_EQ(game::robot_position().y, plan->second_robot.y);
                expect_fresh_game_screen();
                Cell spot{};
                ASSERT_TRUE(add_walk_to(
                    [](Cell c) { return item_next_to(c, is_kitten).has_value(); }, spot));
                moves.push_back({arrow_keys[*item_next_to(spot, is_kitten)], found_and_asked});
                break;
            }
            case 3:
                moves.push_back({{'N', 0x31, 0}, {}});
                break;
            default:
                break;
        }
    };
    const auto run_end = game::run_games();
    EXPECT_EQ(run_end, game::RunEnd::shut_down);
    EXPECT_EQ(phase, 4);
    expect_cleared_with_cursor_shown();
}

}  // namespace
