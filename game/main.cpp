// quillbarrowdance: start-up, the title screen, the games and the shutdown.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "console/files/closing_window.h"
#include "game/command_line.h"
#include "game/item_source.h"
#include "game/keys.h"
#include "game/layout.h"
#include "game/play.h"
#include "game/screens.h"
#include "items/item_file.h"
#include "random/random.h"

namespace {

constexpr std::string_view load_failure_message = "Error: Loading NKI file failed\r\n";
constexpr std::string_view load_break_report =
    "quillbarrowdance: stopped by a break while reading the NKI file\r\n";
constexpr std::string_view title_break_report =
    "quillbarrowdance: stopped by a break while writing the title\r\n";

// After the line on standard output, which stays as it always was: the
// file and the reason, as a program of this system says them. The file's
// name is the player's own text: quoted where blanks begin or end it, and
// cut where the edition's lines have a width.
void report_load_failure() {
    constexpr std::string_view before = "quillbarrowdance: ";
    constexpr std::string_view between = ": ";
    const items::LoadFailure failure = items::last_load_failure();
    std::fputs(before.data(), stderr);
    if (!failure.file.empty()) {
        game::write_player_part(
            stderr, failure.file,
            game::room_for_player_text(before.size() + between.size() + failure.reason.size()),
            /*name=*/true);
        std::fputs(between.data(), stderr);
    }
    game::write_player_text(stderr, failure.reason);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// What the console is handed as it starts; the command line adds the colours.
constinit console::ConsoleStart game_start{console::ColourChoice::automatic, game::keys_line,
                                           game::quit_hint, game::description_columns,
                                           game::take_unseen_key};

enum class StartUp { ready, stopped_by_break, load_failed };

/*
 * Seeds the generator and fills the item table. A break during the load
 * stops the program as soon as the loader is done; so does a failed load,
 * before the terminal is touched, so the message also reaches a pipe or a
 * file when there is no terminal at all.
 */
[[nodiscard]] StartUp start_up(const game::CommandLine& command, const char* program) {
    rng::seed_random(rng::valid_seed(rng::clock_ticks()));
    std::int32_t status = 0;
    console::begin_break_watch();
    game::load_items(command.item_file, program, status);
    if (console::break_struck()) {
        console::leave_console(load_break_report);
        return StartUp::stopped_by_break;
    }
    if (status != 0) {
        console::leave_console(load_failure_message);
        report_load_failure();
        return StartUp::load_failed;
    }
    return StartUp::ready;
}

}  // namespace

// The command line is answered first, so that --help and its kin never
// touch the terminal; with no arguments the game starts.
int main(int argc, char** argv) {
    const char* const* arguments = argv;
    const auto given = std::span(arguments, static_cast<std::size_t>(argc > 0 ? argc : 0));
    const game::CommandLine command = game::read_command_line(given.subspan(given.empty() ? 0 : 1));
    if (command.action != game::CommandAction::play) return game::answer_command_line(command);

    console::install_break_handlers();
    switch (start_up(command, given.empty() ? nullptr : given.front())) {
        case StartUp::ready:
            break;
        case StartUp::stopped_by_break:
            return game::exit_success;
        case StartUp::load_failed:
            console::keep_window_until_read();
            return game::exit_failure;
    }

    const char* error_text = "";
    game_start.colours = command.colours;
    game_start.fit_window = command.fit_window;
    if (console::start_console(game_start, error_text) != console::console_started) {
        std::fprintf(stderr, "quillbarrowdance: %s\n", error_text);
        console::leave_console({});
        console::keep_window_until_read();
        return game::exit_failure;
    }
    console::clear_screen();
    console::set_cursor(0);
    if (game::show_game_title(1)) {
        console::leave_console(title_break_report);
        return game::exit_success;
    }
    game::show_instructions();
    static_cast<void>(game::wait_player_key());  // any key starts, q included

    if (game::run_games() == game::RunEnd::break_struck) {
        console::leave_console(title_break_report);
        return game::exit_success;
    }
    // run_games has cleared the screen and shown the cursor.
    console::leave_console({});
    return game::exit_success;
}
