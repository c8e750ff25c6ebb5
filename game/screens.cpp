#include "game/screens.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "game/keys.h"
#include "game/layout.h"

namespace game {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view title_prefix = "quillbarrowdance, v. ";
static_assert(title_prefix.size() == 21);
constexpr std::size_t version_length = 7;
constexpr std::size_t title_length = title_prefix.size() + version_length;
static_assert(title_length == 28, "the title fills columns 0..27");

constexpr std::string_view first_credit_line = "(c) 2026 by the quillbarrowdance developers.";
constexpr std::string_view second_credit_line =
    "Free software about one robot searching for one kitten: share it, change it.";
static_assert(first_credit_line.size() == 44, "row 1 holds 44 characters of credit");
static_assert(second_credit_line.size() == 76, "row 2 holds 76 characters of credit");

struct InstructionLine {
    std::int32_t row;
    std::int32_t colour;
    std::string_view text;
};

constexpr auto instruction_lines = std::to_array<InstructionLine>({
    {4, colour_white, "In this game, you are robot (#). Your job is to find kitten. This task"sv},
    {5, colour_white, "is complicated by the existence of various things which are not kitten."sv},
    {6, colour_white, "Robot must touch items to determine if they are kitten or not. The game"sv},
    {7, colour_white, "ends when quillbarrowdance. Alternatively, you may end the game by"sv},
    {8, colour_white, "hitting the q key or a good old-fashioned Ctrl-C."sv},
    {10, colour_white, "See the documentation for more information."sv},
    {12, colour_grey, "Press any key to start."sv},
});
static_assert(instruction_lines.size() == 7, "seven instruction lines");

constexpr std::string_view animation_blanks = "        ";
static_assert(animation_blanks.size() == animation_columns, "the animation's columns");
constexpr std::string_view hearts = "\x03\x03";  // code 3 is the PC's heart
constexpr std::string_view play_again_prompt = "Do you want to play again? (Y/N)";
static_assert(play_again_prompt.size() == 32);

constexpr std::uint32_t frame_ms = 1000;
constexpr std::int32_t animation_frames = 4;

/*
 * One decimal field of the version text, right-aligned in field.size()
 * places. The magnitude is taken in 64 bits so that the most negative value
 * has one too; a value whose digits and sign do not fit shows as asterisks,
 * like a Fortran I format.
 */
void write_field(std::int32_t value, std::span<char> field) {
    const bool negative = value < 0;
    std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
    std::array<char, 10> digits{};  // 2147483648 has ten
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t needed = count + (negative ? 1 : 0);
    if (needed > field.size()) {
        for (char& place : field) place = '*';
        return;
    }
    for (char& place : field) place = ' ';
    std::size_t at = field.size();
    for (std::size_t i = 0; i < count; ++i) field[--at] = digits[i];
    if (negative) field[--at] = '-';
}

}  // namespace

void show_title(std::int32_t major, std::int32_t minor, std::int32_t patch, std::int32_t credits) {
    std::array<char, title_length> title{};
    title_prefix.copy(title.data(), title_prefix.size());
    const std::span<char> version = std::span<char>(title).subspan(title_prefix.size());
    write_field(major, version.subspan(0, 1));
    version[1] = '.';
    write_field(minor, version.subspan(2, 1));
    version[3] = '.';
    write_field(patch, version.subspan(4, 3));
    console::print_text(0, title_row, std::string_view(title.data(), title.size()), colour_grey,
                        colour_black);
    if (credits != 0) {
        console::print_text(0, first_credit_row, first_credit_line, colour_grey, colour_black);
        console::print_text(0, second_credit_row, second_credit_line, colour_grey, colour_black);
    }
}

void show_instructions() {
    for (const InstructionLine& line : instruction_lines)
        console::print_text(0, line.row, line.text, line.colour, colour_black);
}

/*
 * Robot and kitten close in one column a frame from the two ends of the
 * animation's columns. Each frame is painted whole before its wait, so the player sees
 * exactly four pictures, and the hearts appear the moment the last one ends.
 */
void animate_found(std::int32_t symbol, std::int32_t colour) {
    for (std::int32_t frame = 1; frame <= animation_frames; ++frame) {
        console::print_text(animation_first_column, message_row, animation_blanks, colour_black,
                            colour_black);
        console::put_cell(animation_first_column - 1 + frame, message_row, robot_character,
                          robot_colour, colour_black);
        console::put_cell(animation_last_column + 1 - frame, message_row, static_cast<char>(symbol),
                          colour, colour_black);
        console::delay_ms(frame_ms);
    }
    console::print_text(hearts_column, title_row, hearts, colour_light_red, colour_black);
}

// Only the character answers: Ctrl-Y (character 25) and Alt-Y (character 0)
// carry Y's scan code, yet they are no yes.
bool ask_play_again() {
    console::print_text(0, title_row, play_again_prompt, colour_white, colour_black);
    for (;;) {
        const char answer = wait_player_key().character;
        if (answer == 'Y' || answer == 'y') return true;
        if (answer == 'N' || answer == 'n') return false;
    }
}

}  // namespace game
