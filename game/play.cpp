#include "game/play.h"

#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>

#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "game/keys.h"
#include "game/layout.h"
#include "game/screens.h"
#include "items/item_file.h"

namespace game {

namespace {

using board::board_columns;
using board::board_rows;

board::Board the_board{};
items::ItemTable the_items{};
board::CellPosition robot{1, 1};

struct Step {
    std::int32_t dx;
    std::int32_t dy;
    bool quit;
};

// The scan code decides, never the character: keypad arrows and the grey
// ones move alike.
Step step_for(const console::KeyEvent& key) {
    if (is_quit_key(key)) return {0, 0, true};
    switch (key.scan_code) {
        case console::scan_up:
            return {0, -1, false};
        case console::scan_down:
            return {0, 1, false};
        case console::scan_left:
            return {-1, 0, false};
        case console::scan_right:
            return {1, 0, false};
        default:
            return {0, 0, false};
    }
}

bool on_board(std::int32_t x, std::int32_t y) {
    return x >= 1 && x <= board_columns && y >= 1 && y <= board_rows;
}

void paint_robot(char character, std::int32_t colour) {
    console::put_cell(robot.x + board_x_offset, robot.y + board_y_offset, character, colour,
                      colour_black);
}

void show_description(std::int32_t description_index) {
    assert(description_index >= 1 && description_index <= items::item_count);
    const items::ItemEntry& entry = the_items[static_cast<std::size_t>(description_index - 1)];
    console::print_text(0, message_row, std::string_view(entry.data(), entry.size()), colour_grey,
                        colour_black);
}

// The old message goes even when there was none; the animation's columns
// keep what the found animation may have left there.
void step_robot(std::int32_t x, std::int32_t y) {
    for (std::int32_t column = 0; column < description_columns; ++column)
        console::put_cell(column, message_row, ' ', colour_grey, colour_black);
    paint_robot(' ', colour_black);
    robot = board::CellPosition{x, y};
    paint_robot(robot_character, robot_colour);
}

}  // namespace

std::span<items::ItemEntry, items::item_count> item_table() {
    return the_items;
}

const board::Board& current_board() {
    return the_board;
}

board::CellPosition robot_position() {
    return robot;
}

bool show_game_title(std::int32_t credits) {
    console::begin_break_watch();
    show_title(version_major, version_minor, version_patch, credits);
    return console::break_struck();
}

/*
 * With a working generator the robot always finds a cell: 24 items leave
 * 1736 of 1760 free. Only a generator locked at its degenerate state fails,
 * and then place_items has already given up after the first item, so there
 * is no kitten to find either; the run ends as after a quit rather than
 * leaving the player on a board that cannot be won.
 */
SetUp set_up_game() {
    console::clear_screen();
    if (show_game_title(0)) return SetUp::break_struck;
    for (std::int32_t column = 0; column < console::screen_columns; ++column)
        console::put_cell(column, separator_row, separator_character, colour_grey, colour_black);
    board::place_items(board_columns, board_rows, the_board, items_per_game, items::item_count);
    const board::CellPosition start = board::find_free_cell(board_columns, board_rows, the_board);
    if (!on_board(start.x, start.y)) return SetUp::no_room;
    robot = start;
    board::draw_board(board_columns, board_rows, the_board, board_x_offset, board_y_offset);
    paint_robot(robot_character, robot_colour);
    return SetUp::ready;
}

PlayResult play_loop() {
    for (;;) {
        const Step step = step_for(wait_player_key());
        if (step.quit) return PlayResult{PlayEnd::quit, {}};
        if (step.dx == 0 && step.dy == 0) continue;
        const std::int32_t x = robot.x + step.dx;
        const std::int32_t y = robot.y + step.dy;
        if (!on_board(x, y)) {  // the edge: nothing changes, not even the message
            console::say_aside(edge_aside);
            continue;
        }
        board::CellParts parts{};
        const std::int32_t code = board::decode_cell(
            the_board[static_cast<std::size_t>(board::cell_index(board_columns, x, y))], parts);
        if (code > 0) {
            if (parts.kitten != 0) return PlayResult{PlayEnd::kitten_found, parts};
            show_description(parts.description_index);  // the robot stays put
            continue;
        }
        step_robot(x, y);
    }
}

bool run_found_sequence(const board::CellParts& kitten) {
    animate_found(kitten.symbol, kitten.colour);
    console::print_text(0, message_row, found_message, colour_grey, colour_black);
    console::delay_ms(found_pause_ms);
    return ask_play_again();
}

RunEnd run_games() {
    for (;;) {
        const SetUp set_up = set_up_game();
        if (set_up == SetUp::break_struck) return RunEnd::break_struck;
        if (set_up == SetUp::no_room) break;
        const PlayResult result = play_loop();
        if (result.end == PlayEnd::quit) break;
        if (!run_found_sequence(result.kitten)) break;
    }
    console::clear_screen();
    console::set_cursor(1);
    return RunEnd::shut_down;
}

}  // namespace game
