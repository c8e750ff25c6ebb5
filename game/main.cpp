// quillbarrowdance: start-up, the title screen, the games and the shutdown.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/keyboard.h"
#include "console/pc_services.h"
#include "console/text_screen.h"
#include "game/play.h"
#include "game/screens.h"
#include "items/item_file.h"
#include "random/random.h"

namespace {

constexpr std::string_view item_file_name = "nki\\classic.nki";

// The loader takes a blank-filled path of 72 characters.
constexpr auto item_file_path = [] {
    std::array<char, items::entry_length> path{};
    for (char& place : path) place = ' ';
    for (std::size_t i = 0; i < item_file_name.size(); ++i) path[i] = item_file_name[i];
    return path;
}();
static_assert(item_file_name.size() <= item_file_path.size());

constexpr std::string_view load_failure_message = "Error: Loading NKI file failed\r\n";
constexpr std::string_view load_break_report =
    "quillbarrowdance: stopped by a break while reading the NKI file\r\n";
constexpr std::string_view title_break_report =
    "quillbarrowdance: stopped by a break while writing the title\r\n";

void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Leaves the program without the shutdown: the terminal is put back first so
// that the report stays readable.
int stop_with(std::string_view report) {
    console::stop_terminal();
    write_out(report);
    console::remove_break_handlers();
    return 0;
}

/*
 * Seeds the generator and fills the item table. A break during the load
 * stops the program as soon as the loader is done; so does a failed load,
 * before the terminal is touched, so the message also reaches a pipe or a
 * file when there is no terminal at all.
 */
[[nodiscard]] bool start_up() {
    rng::seed_random(rng::valid_seed(rng::clock_ticks()));
    std::int32_t status = 0;
    console::begin_break_watch();
    items::load_item_file(items::item_count, game::item_table(),
                          std::string_view(item_file_path.data(), item_file_path.size()), status);
    if (console::break_struck()) {
        stop_with(load_break_report);
        return false;
    }
    if (status != 0) {
        stop_with(load_failure_message);
        return false;
    }
    return true;
}

// run_games has cleared the screen and shown the cursor; the terminal goes
// back to the shell as it was.
void leave_terminal() {
    console::stop_terminal();
    console::remove_break_handlers();
}

}  // namespace

// Arguments are ignored: the game has nothing to configure.
int main() {
    console::install_break_handlers();
    if (!start_up()) return 0;

    const char* error_text = "";
    if (console::start_terminal(error_text) != 0) {
        std::fprintf(stderr, "quillbarrowdance: %s\n", error_text);
        console::remove_break_handlers();
        return 1;
    }
    console::clear_screen();
    console::set_cursor(0);
    if (game::show_game_title(1)) return stop_with(title_break_report);
    game::show_instructions();
    static_cast<void>(console::wait_key());  // any key starts, q included

    if (game::run_games() == game::RunEnd::break_struck) return stop_with(title_break_report);
    leave_terminal();
    return 0;
}
