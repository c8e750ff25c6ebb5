// A million random keystrokes through the headless game, the screen and the
// game's state checked at every wait for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/headless/headless.h"
#include "game/play.h"
#include "random/random.h"
#include "tests/support/random_player.h"

namespace {

constexpr std::int32_t soak_keys = 1000000;
constexpr std::size_t board_first_byte = 2 * 3 * 80;  // rows 3..24
constexpr std::size_t board_bytes = 2 * 22 * 80;
constexpr std::size_t message_first_byte = 2 * 80;
constexpr std::size_t message_bytes = 2 * 72;  // columns 0..71 of row 1

struct Soak {
    std::int32_t keys = 0;
    std::int32_t games = 0;
    std::int32_t descriptions_seen = 0;
    bool in_game = false;    // the last wait was in the play loop
    bool prompting = false;  // the last wait was at the prompt
    bool failed = false;
    board::Board board{};
    std::array<std::uint8_t, board_bytes> drawn{};      // draw_board of that board
    std::array<std::uint8_t, message_bytes> message{};  // row 1 at the last wait in play
    board::CellPosition robot{};
    std::unordered_set<std::string> descriptions;
};

Soak soak;

std::span<std::uint8_t, console::video_bytes> video() {
    return console::video_memory();
}

void fail(const std::string& what) {
    if (!soak.failed)
        ADD_FAILURE() << what << " after key " << soak.keys << " in game " << soak.games;
    soak.failed = true;
}

// draw_board of the board into a scratch copy of the screen.
void remember_board() {
    soak.board = game::current_board();
    std::array<std::uint8_t, console::video_bytes> saved{};
    std::copy(video().begin(), video().end(), saved.begin());
    board::draw_board(board::board_columns, board::board_rows, soak.board, game::board_x_offset,
                      game::board_y_offset);
    std::copy_n(video().begin() + board_first_byte, board_bytes, soak.drawn.begin());
    std::copy(saved.begin(), saved.end(), video().begin());
}

// Rows 3..24 are the board as drawn plus the robot, which stands on an empty
// cell and is the only thing that moved.
void check_board() {
    if (game::current_board() != soak.board) return fail("the board changed within a game");
    const board::CellPosition robot = game::robot_position();
    const auto cell =
        static_cast<std::size_t>(board::cell_index(board::board_columns, robot.x, robot.y));
    if (soak.board[cell] != 0) return fail("the robot stands on an item");
    std::array<std::uint8_t, board_bytes> expected = soak.drawn;
    const auto at = static_cast<std::size_t>(2 * ((robot.y - 1) * 80 + (robot.x - 1)));
    expected[at] = '#';
    expected[at + 1] = 7;
    if (std::memcmp(expected.data(), video().data() + board_first_byte, board_bytes) != 0)
        return fail("rows 3..24 are not the board and the one robot");
}

// Columns 0..71 of row 1: blank, or one whole description.
void check_message_in_play() {
    const std::uint8_t* row = video().data() + message_first_byte;
    bool blank = true;
    std::string text;
    for (std::size_t column = 0; column < 72; ++column) {
        if (row[2 * column + 1] != 7) return fail("the message line is not in colour 7");
        blank = blank && row[2 * column] == ' ';
        text += static_cast<char>(row[2 * column]);
    }
    if (blank) return;
    if (soak.descriptions.count(text) == 0) return fail("the message line is no whole description");
    ++soak.descriptions_seen;
}

// At the prompt: the found text over columns 0..34, the rest of the line as
// the game left it.
void check_message_at_prompt() {
    constexpr std::string_view found = game::found_message;
    const std::uint8_t* row = video().data() + message_first_byte;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (row[2 * i] != static_cast<std::uint8_t>(found[i]) || row[2 * i + 1] != 7)
            return fail("the found message is not on the message line");
    if (std::memcmp(row + 2 * found.size(), soak.message.data() + 2 * found.size(),
                    message_bytes - 2 * found.size()) != 0)
        fail("the found message changed more than its own columns");
}

console::BiosKey next_soak_key() {
    if (soak.failed || soak.keys == soak_keys) return random_player::last_key();
    ++soak.keys;
    if (random_player::prompt_shown()) {
        if (!soak.in_game && !soak.prompting) fail("a prompt with no game before it");
        soak.in_game = false;
        soak.prompting = true;
        check_board();
        check_message_at_prompt();
        return random_player::prompt_key();
    }
    if (!soak.in_game) {
        soak.in_game = true;
        soak.prompting = false;
        ++soak.games;
        remember_board();
    } else {
        const board::CellPosition robot = game::robot_position();
        if (std::abs(robot.x - soak.robot.x) + std::abs(robot.y - soak.robot.y) > 1)
            fail("the robot moved more than one cell for a key");
    }
    soak.robot = game::robot_position();
    check_board();
    check_message_in_play();
    std::copy_n(video().begin() + message_first_byte, message_bytes, soak.message.begin());
    return random_player::play_key();
}

TEST(Soak, AMillionRandomKeysKeepScreenAndBoardTrue) {
    console::headless_reset();
    random_player::fill_item_table();
    for (const items::ItemEntry& entry : game::item_table())
        soak.descriptions.insert(std::string(entry.data(), entry.size()));
    rng::seed_random(777);
    console::headless_set_key_source(next_soak_key);
    EXPECT_EQ(game::run_games(), game::RunEnd::shut_down);
    console::headless_set_key_source(nullptr);

    ASSERT_FALSE(soak.failed);
    EXPECT_EQ(soak.keys, soak_keys);
    // The run went through many boards, prompts and descriptions.
    EXPECT_GT(soak.games, 1000);
    EXPECT_GT(soak.descriptions_seen, 10000);
}

}  // namespace
