// The loop of games: the game's own storage (board, item table, robot) and
// everything from a fresh board to the kitten or a quit key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "board/board.h"
#include "game/layout.h"
#include "game/version.h"
#include "items/item_file.h"

namespace game {

inline constexpr std::int32_t items_per_game = 24;  // the last one placed is the kitten
inline constexpr std::string_view found_message = "You found kitten! Way to go, robot!";
inline constexpr std::uint32_t found_pause_ms = 1000;
// Said aside (console::say_aside) for a step into the edge of the board,
// which changes nothing on the screen: a player who hears the screen is
// told why nothing came.
inline constexpr std::string_view edge_aside = "Edge.";

// The 200 descriptions. Start-up loads them here; from then on the game only
// reads them.
std::span<items::ItemEntry, items::item_count> item_table();

// The board of the game in progress, and where the robot stands on it (board
// coordinates). Nothing outside this module writes either.
const board::Board& current_board();
board::CellPosition robot_position();

// show_title with the version of the game, watched for a break: returns true
// when one was struck during the call, which then ends the program.
[[nodiscard]] bool show_game_title(std::int32_t credits);

enum class SetUp {
    ready,         // the board and the robot are on the screen
    no_room,       // no free cell for the robot: a broken generator
    break_struck,  // a break came while the title was written
};

// Clears the screen, paints the title line and the separator, places the
// items, finds the robot a free cell and paints board and robot. On no_room
// the robot is not placed and the board stays unpainted.
[[nodiscard]] SetUp set_up_game();

enum class PlayEnd { kitten_found, quit };

struct PlayResult {
    PlayEnd end;
    board::CellParts kitten;  // symbol and colour of the kitten touched
};

// One key at a time until the robot touches the kitten or a key with the Q
// scan code or Ctrl-C comes. Arrows step the robot onto empty cells (the
// message line is blanked at each step), an item shows its description on
// the message line, a step off the board is dropped, other keys do nothing.
[[nodiscard]] PlayResult play_loop();

// The found animation, the found message, a pause of one second, then the
// play-again prompt. True when the player wants another game.
[[nodiscard]] bool run_found_sequence(const board::CellParts& kitten);

enum class RunEnd {
    shut_down,     // a quit key, no to another game, or no room for the robot
    break_struck,  // stop at once, without the shutdown
};

// Games one after another, each from the continuing random sequence, until
// the player quits or declines; then the screen is cleared and the cursor
// shown again. On break_struck the screen is left as it is.
[[nodiscard]] RunEnd run_games();

}  // namespace game
