// A restless player for the long headless runs: mostly arrows, now and then
// towards the kitten so that games end and new boards come, some other keys,
// and answers at the play-again prompt. It never quits and never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "board/board.h"
#include "console/face/keyboard.h"
#include "console/headless/headless.h"
#include "game/play.h"
#include "items/item_file.h"
#include "tests/support/screen_texts.h"

namespace random_player {

inline constexpr std::array<console::BiosKey, 4> arrows{{
    {0, console::scan_up, 0},
    {0, console::scan_down, 0},
    {0, console::scan_left, 0},
    {0, console::scan_right, 0},
}};

// Keys that do nothing in play: letters, c without Ctrl, Enter, Esc, F1,
// Ctrl-Y, Alt-Y and the answers (which only the prompt takes).
inline constexpr std::array<console::BiosKey, 10> other_keys{{
    {'a', 0x1E, 0},
    {'c', console::scan_c, 0},
    {'C', console::scan_c, 0},
    {13, 0x1C, 0},
    {27, 0x01, 0},
    {0, 0x3B, 0},
    {25, 0x15, 1},
    {0, 0x15, 0},
    {'y', 0x15, 0},
    {'Y', 0x15, 0},
}};

inline constexpr console::BiosKey answer_yes{'y', 0x15, 0};
inline constexpr console::BiosKey answer_no{'n', 0x31, 0};
inline constexpr console::BiosKey quit_key{'q', console::scan_q, 0};
inline constexpr std::string_view prompt_text = screen_texts::again_prompt;

// Whether row 0 shows the play-again prompt.
inline bool prompt_shown() {
    for (std::size_t i = 0; i < prompt_text.size(); ++i)
        if (console::headless_character(static_cast<std::int32_t>(i)) !=
            static_cast<std::uint8_t>(prompt_text[i]))
            return false;
    return true;
}

// The key that ends the run from where the game waits: q in play, n at the
// prompt, which ignores q.
inline console::BiosKey last_key() {
    return prompt_shown() ? answer_no : quit_key;
}

inline std::mt19937 generator{20240611};

// The arrow that brings the robot one cell nearer the kitten, by columns
// first; any arrow when there is no kitten.
inline console::BiosKey towards_kitten() {
    const board::Board& b = game::current_board();
    const board::CellPosition robot = game::robot_position();
    for (std::int32_t y = 1; y <= board::board_rows; ++y) {
        for (std::int32_t x = 1; x <= board::board_columns; ++x) {
            const std::int32_t code =
                b[static_cast<std::size_t>(board::cell_index(board::board_columns, x, y))];
            if (code <= 0 || code % 10 != 1) continue;
            if (x < robot.x) return arrows[2];
            if (x > robot.x) return arrows[3];
            return y < robot.y ? arrows[0] : arrows[1];
        }
    }
    return arrows[0];
}

// A key for the play loop: 7 in 10 a random arrow, 2 in 10 towards the
// kitten, 1 in 10 some other key.
inline console::BiosKey play_key() {
    const std::uint32_t roll = generator() % 10;
    if (roll < 7) return arrows[generator() % arrows.size()];
    if (roll < 9) return towards_kitten();
    return other_keys[generator() % other_keys.size()];
}

// A key at the prompt: half the time yes, else a key it ignores.
inline console::BiosKey prompt_key() {
    if (generator() % 2 == 0) return answer_yes;
    return generator() % 2 == 0 ? arrows[generator() % arrows.size()]
                                : other_keys[generator() % (other_keys.size() - 2)];
}

// Description i of the test table: its number, then letters to the full 72
// characters, so that each entry differs from every other in its first cells.
inline void fill_item_table() {
    std::int32_t index = 1;
    for (items::ItemEntry& entry : game::item_table()) {
        const std::string head = "soak item " + std::to_string(index) + ":";
        for (std::size_t i = 0; i < entry.size(); ++i)
            entry[i] = i < head.size() ? head[i] : static_cast<char>('a' + (index + i) % 26);
        ++index;
    }
}

}  // namespace random_player
