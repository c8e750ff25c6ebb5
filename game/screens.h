// The fixed screens of the game and its one prompt: title, credits,
// instructions, the found animation and the play-again question.
#pragma once

#include <cstdint>

namespace game {

// Paints the 28-character title "quillbarrowdance, v. " plus the version text
// major.minor.patch on row 0 in colour 7. Each number stands right-aligned in
// a field of width 1, 1 and 3, a "-" right before a negative one's digits;
// a field too narrow for digits and sign is all asterisks. With credits
// nonzero also the credit lines, in colour 7: 44 characters on row 1, 76 on
// row 2. Nothing else changes.
void show_title(std::int32_t major, std::int32_t minor, std::int32_t patch, std::int32_t credits);

// Paints the seven instruction lines on rows 4..12.
void show_instructions();

// Four frames of one second at columns 72..79 of row 1, robot and kitten
// (symbol in colour) stepping towards each other, then two light-red hearts
// at row 0, columns 75 and 76. Columns 0..71 of row 1 are not touched.
void animate_found(std::int32_t symbol, std::int32_t colour);

// Paints "Do you want to play again? (Y/N)" over the title and waits until a
// key with character Y, y, N or n comes; true for Y or y. Other keys are read
// and ignored, and nothing is echoed.
bool ask_play_again();

}  // namespace game
