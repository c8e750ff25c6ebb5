// Bytes the terminal side writes for the game's typical frames, read from a
// pseudo-terminal of 80x25 with TERM=xterm-256color, and the time from
// process start to the first frame, side by side with /bin/true.
//
//   presenter_bench [samples]
//
// Frames: the title screen (first paint), a new board (clear, title,
// separator, 24 items, robot), one robot step (72 blanks over the blank
// message line, the old cell blanked, the new one '#'), one description of
// the item file on the message line, one frame of the found animation. Each
// figure is the median over random boards.
//
// Then the title screen on terminals of other kinds, each against what
// ncurses sends for the same cells on the same terminal (ncurses_title, in
// the same pseudo-terminal): vt100, without colours, and
// screen, with colours but without bce.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_session.h"
#include "bench/session_play.h"
#include "board/board.h"
#include "console/contract/pc_services.h"
#include "console/face/keyboard.h"
#include "console/face/text_screen.h"
#include "game/keys.h"
#include "game/layout.h"
#include "game/screens.h"
#include "game/version.h"
#include "random/random.h"

namespace {

// The game's own start, so that a frame holds what the game's does.
const console::ConsoleStart game_start{console::ColourChoice::automatic, game::keys_line,
                                       game::quit_hint, game::description_columns,
                                       game::take_unseen_key};

// Everything the terminal side wrote since the last call: read until the
// pseudo-terminal stays quiet for quiet_ms, waiting up to first_ms for the
// first byte (a frame is one write, so its bytes come together; another
// program's screen may come in pieces).
std::string drain(int master, int first_ms = 100, int quiet_ms = 3) {
    std::string got;
    for (;;) {
        pollfd watched{master, POLLIN, 0};
        if (poll(&watched, 1, got.empty() ? first_ms : quiet_ms) <= 0) return got;
        char buffer[8192];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

// The screen goes out whenever the game waits; no key comes, so a wait for
// the clock's next step is all it takes.
void present() {
    console::delay_ms(1);
}

struct Figures {
    std::vector<std::size_t> title, board, step, description, frame;
};

std::vector<std::string> load_descriptions() {
    std::vector<std::string> lines;
    std::ifstream in(QBD_SOURCE_DIR "/nki/classic.nki");
    std::string line;
    while (std::getline(in, line) && lines.size() < 200) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(72, ' ');
        lines.push_back(line);
    }
    if (lines.empty()) lines.push_back(std::string(72, 'x'));
    return lines;
}

// One board's worth of frames, as the game paints them.
void play_one_board(int master, Figures& figures, const std::vector<std::string>& descriptions) {
    board::Board cells{};
    console::clear_screen();
    game::show_title(game::version_major, game::version_minor, game::version_patch, 0);
    for (int column = 0; column < 80; ++column) console::put_cell(column, 2, '-', 7, 0);
    board::place_items(80, 22, cells, 24, 200);
    board::CellPosition robot = board::find_free_cell(80, 22, cells);
    board::draw_board(80, 22, cells, -1, 2);
    console::put_cell(robot.x - 1, robot.y + 2, '#', 7, 0);
    present();
    figures.board.push_back(drain(master).size());

    // A walk: steps onto free cells, descriptions when an item is in the way.
    constexpr std::array<std::array<int, 2>, 4> moves{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
    for (int turn = 0; turn < 60; ++turn) {
        const auto& move = moves[static_cast<std::size_t>(rng::random_index(4) - 1)];
        const int x = robot.x + move[0];
        const int y = robot.y + move[1];
        if (x < 1 || x > 80 || y < 1 || y > 22) continue;
        board::CellParts parts{};
        if (board::decode_cell(cells[static_cast<std::size_t>(board::cell_index(80, x, y))],
                               parts) > 0) {
            const auto& text = descriptions[static_cast<std::size_t>(parts.description_index - 1) %
                                            descriptions.size()];
            console::print_text(0, 1, text, 7, 0);
            present();
            figures.description.push_back(drain(master).size());
            continue;
        }
        for (int column = 0; column < 72; ++column) console::put_cell(column, 1, ' ', 7, 0);
        console::put_cell(robot.x - 1, robot.y + 2, ' ', 0, 0);
        robot = {x, y};
        console::put_cell(robot.x - 1, robot.y + 2, '#', 7, 0);
        present();
        figures.step.push_back(drain(master).size());
    }

    const int kitten_colour = rng::random_index(15);
    const char kitten_symbol = static_cast<char>(rng::random_index(93) + 32);
    for (int i = 1; i <= 4; ++i) {
        console::print_text(72, 1, "        ", 0, 0);
        console::put_cell(71 + i, 1, '#', 7, 0);
        console::put_cell(80 - i, 1, kitten_symbol, kitten_colour, 0);
        present();
        figures.frame.push_back(drain(master).size());
    }
}

std::size_t median(std::vector<std::size_t> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The child for the first-frame timing: the title screen, as the game starts.
int paint_first_frame() {
    const char* error_text = "";
    if (console::start_console(game_start, error_text) != console::console_started) return 1;
    console::clear_screen();
    console::set_cursor(0);
    game::show_title(game::version_major, game::version_minor, game::version_patch, 1);
    game::show_instructions();
    static_cast<void>(console::wait_key());
    console::leave_console({});
    return 0;
}

// The title screen in video memory, as the game paints it.
void paint_title() {
    console::clear_screen();
    console::set_cursor(0);
    game::show_title(game::version_major, game::version_minor, game::version_patch, 1);
    game::show_instructions();
}

// The title's bytes from the game's presenter and from ncurses on terminal.
struct TitleBytes {
    std::size_t ours = 0;
    std::size_t ncurses = 0;
};

TitleBytes title_on(const char* terminal, int master, const char* self) {
    TitleBytes bytes;
    setenv("TERM", terminal, 1);
    const char* error_text = "";
    if (console::start_console(game_start, error_text) != console::console_started) return bytes;
    drain(master);
    paint_title();
    present();
    bytes.ours = drain(master).size();
    console::leave_console({});
    drain(master);

    const std::string cells = std::string(self) + ".title-cells";
    if (std::FILE* file = std::fopen(cells.c_str(), "wb"); file != nullptr) {
        std::fwrite(console::video_memory().data(), 1, console::video_memory().size(), file);
        std::fclose(file);
    }
    const pid_t child = fork();
    if (child == 0) {
        execl(QBD_NCURSES_TITLE, QBD_NCURSES_TITLE, terminal, cells.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    drain(master, 2000, 150);  // its start
    bytes.ncurses = drain(master, 2000, 150).size();
    drain(master, 2000, 150);  // its end
    int status = 0;
    waitpid(child, &status, 0);
    std::remove(cells.c_str());
    setenv("TERM", "xterm-256color", 1);
    return bytes;
}

void report(const char* what, std::size_t value, std::size_t target) {
    std::printf("  %-12s %5zu bytes   target <= %3zu   %s\n", what, value, target,
                value <= target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) return paint_first_frame();
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::vector<std::string> descriptions = load_descriptions();

    int master = -1;
    int slave = -1;
    if (!bench::open_pty(80, 25, master, slave)) {
        std::perror("presenter_bench: pseudo-terminal");
        return 1;
    }
    fflush(stdout);
    const int saved_stdout = dup(STDOUT_FILENO);
    const int saved_stdin = dup(STDIN_FILENO);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);

    Figures figures;
    std::size_t setup_bytes = 0;
    for (int sample = 0; sample < samples; ++sample) {
        rng::seed_random(1000 + sample * 7919);
        const char* error_text = "";
        if (console::start_console(game_start, error_text) != console::console_started) {
            dup2(saved_stdout, STDOUT_FILENO);
            std::fprintf(stderr, "presenter_bench: %s\n", error_text);
            return 1;
        }
        setup_bytes = drain(master).size();
        console::clear_screen();
        console::set_cursor(0);
        game::show_title(game::version_major, game::version_minor, game::version_patch, 1);
        game::show_instructions();
        present();
        figures.title.push_back(drain(master).size());
        for (int game = 0; game < 3; ++game) play_one_board(master, figures, descriptions);
        console::leave_console({});
        drain(master);
    }
    char self_path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self_path, sizeof self_path - 1);
    if (length <= 0) return 1;
    struct OtherTerminal {
        const char* name;
        TitleBytes bytes;
    };
    std::array<OtherTerminal, 2> others{{{"vt100", {}}, {"screen", {}}}};
    for (OtherTerminal& other : others) other.bytes = title_on(other.name, master, self_path);
    dup2(saved_stdout, STDOUT_FILENO);
    dup2(saved_stdin, STDIN_FILENO);

    std::printf("presenter through a pseudo-terminal, 80x25, TERM=xterm-256color, UTF-8\n");
    std::printf(
        "  (median of %zu titles, %zu boards, %zu steps, %zu descriptions, %zu frames;"
        " set-up %zu bytes)\n",
        figures.title.size(), figures.board.size(), figures.step.size(), figures.description.size(),
        figures.frame.size(), setup_bytes);
    report("title", median(figures.title), 680);
    report("new board", median(figures.board), 450);
    report("step", median(figures.step), 6);
    report("description", median(figures.description), 80);
    report("frame", median(figures.frame), 24);

    std::printf("the title on other terminals, against ncurses on the same (UTF-8)\n");
    for (const OtherTerminal& other : others) {
        const double ratio =
            other.bytes.ncurses == 0
                ? 0
                : static_cast<double>(other.bytes.ours) / static_cast<double>(other.bytes.ncurses);
        std::printf("  %-8s %5zu bytes   ncurses %5zu   %.2f x   target <= 1.15 x   %s\n",
                    other.name, other.bytes.ours, other.bytes.ncurses, ratio,
                    other.bytes.ncurses > 0 && ratio <= 1.15 ? "ok" : "OVER");
    }

    std::vector<double> ours;
    std::vector<double> true_times;
    std::vector<double> game_times;
    const std::vector<std::string> environment = bench::terminal_environment();
    for (int run = 0; run < 31; ++run) {
        true_times.push_back(bench::time_to_exit({{"/bin/true"}, environment, ""}));
        bench::PtySession first_frame;
        ours.push_back(
            bench::time_to_title(first_frame, {{self_path, "--first-frame"}, environment, ""}));
#ifdef QBD_GAME_BINARY
        bench::PtySession game;
        game_times.push_back(
            bench::time_to_title(game, {{QBD_GAME_BINARY}, environment, QBD_SOURCE_DIR}));
#endif
    }
    const double base = median(true_times);
    std::printf("process start to first frame (median of %zu runs)\n", ours.size());
    std::printf("  /bin/true ends       %7.3f ms\n", base);
    std::printf("  title painted        %7.3f ms   %.2f x /bin/true   target <= 3 x   %s\n",
                median(ours), median(ours) / base, median(ours) <= 3 * base ? "ok" : "OVER");
    if (!game_times.empty()) {
        const double game = median(game_times);
        if (game < 0) {
            std::printf("  the game              no title within 5 s\n");
        } else {
            std::printf("  the game's title     %7.3f ms   %.2f x /bin/true   target <= 3 x   %s\n",
                        game, game / base, game <= 3 * base ? "ok" : "OVER");
        }
    }
    return 0;
}
