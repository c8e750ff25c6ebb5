// Deals the first board of a game for each seed given, with the game's own
// code on the headless stand-in, and prints it: the seed, the 1760 cells of
// the board's rows as four hex digits each (character, then attribute), and
// the kitten's screen column and row, one board a line. The tests of an edition whose seed comes
// from a clock they cannot set compare its board with these.
//
//   deal_boards SEED...
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "console/headless/headless.h"
#include "game/layout.h"
#include "game/play.h"
#include "random/random.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto seed = static_cast<std::int32_t>(std::strtol(argv[i], nullptr, 10));
        console::headless_reset();
        rng::seed_random(rng::valid_seed(seed));
        if (game::set_up_game() != game::SetUp::ready) return 1;
        std::printf("%d ", seed);
        for (std::int32_t cell = 80 * (game::board_y_offset + 1); cell < 2000; ++cell)
            std::printf("%02x%02x", console::headless_character(cell),
                        console::headless_attribute(cell));
        for (std::int32_t y = 1; y <= board::board_rows; ++y) {
            for (std::int32_t x = 1; x <= board::board_columns; ++x) {
                board::CellParts parts{};
                const auto code = game::current_board()[static_cast<std::size_t>(
                    board::cell_index(board::board_columns, x, y))];
                if (board::decode_cell(code, parts) > 0 && parts.kitten == 1)
                    std::printf(" %d %d", x + game::board_x_offset, y + game::board_y_offset);
            }
        }
        std::printf("\n");
    }
    return 0;
}
