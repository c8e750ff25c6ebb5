#include "bench/session_play.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string_view>

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr int board_columns = 80;
constexpr int board_rows = 22;
constexpr int description_columns = 72;
constexpr int cells_on_board = 25;  // 24 items and the robot
constexpr auto quiet = 30ms;
constexpr auto patience = 3000ms;

constexpr std::string_view title_prefix = "quillbarrowdance, v. 1.1.200";
constexpr std::string_view start_prompt = "Press any key to start.";
constexpr std::string_view found_text = "You found kitten! Way to go, robot!";
constexpr std::string_view again_prompt = "Do you want to play again? (Y/N)";
constexpr char32_t heart = U'\u2665';

struct Pos {
    int x;  // board column 1..80
    int y;  // board row 1..22
};

bool blank(const VtCell& c) { return c.glyph == U' ' || c.glyph == U'\u00a0' || c.glyph == 0; }

const VtCell& board_cell(const VtScreen& s, Pos p) { return s.at(p.x - 1, p.y + 2); }

bool starts_with(const VtScreen& s, int row, std::string_view text) {
    return s.row_text(row).compare(0, text.size(), text) == 0;
}

std::string message_of(const VtScreen& s) {
    std::string text;
    for (int column = 0; column < description_columns; ++column)
        text += utf8_of(s.at(column, 1).glyph);
    return text;
}

bool message_blank(const VtScreen& s) {
    for (int column = 0; column < description_columns; ++column)
        if (!blank(s.at(column, 1))) return false;
    return true;
}

int cells_shown(const VtScreen& s) {
    int n = 0;
    for (int y = 1; y <= board_rows; ++y)
        for (int x = 1; x <= board_columns; ++x) n += blank(board_cell(s, {x, y})) ? 0 : 1;
    return n;
}

bool board_shown(const VtScreen& s) {
    if (!starts_with(s, 0, title_prefix)) return false;
    for (int column = 0; column < 80; ++column)
        if (s.at(column, 2).glyph != U'-') return false;
    return cells_shown(s) == cells_on_board;
}

// Frame k of the found animation: the robot at column 71 + k, the kitten at
// 80 - k, the rest of columns 72..79 blank.
bool frame_shown(const VtScreen& s, int k) {
    for (int column = 72; column < 80; ++column) {
        const VtCell& c = s.at(column, 1);
        if (column == 71 + k) {
            if (c.glyph != U'#') return false;
        } else if (column == 80 - k) {
            if (blank(c)) return false;
        } else if (!blank(c)) {
            return false;
        }
    }
    return true;
}

std::string arrow(const VtScreen& s, int dx, int dy) {
    const char letter = dy < 0 ? 'A' : dy > 0 ? 'B' : dx > 0 ? 'C' : 'D';
    return std::string(s.application_cursor_keys() ? "\x1bO" : "\x1b[") + letter;
}

struct Player {
    PtySession& session;
    SessionFigures& figures;
    Pos robot{0, 0};

    void note(const std::string& kind, const Update& u) {
        figures.bytes[kind].add(static_cast<double>(u.bytes));
        figures.latency_ms.add(u.latency_ms);
    }
    void problem(const std::string& what) { figures.problems.push_back(what); }
    const VtScreen& screen() const { return session.screen(); }

    bool find_robot();
    std::vector<Pos> path_next_to(Pos item) const;
    bool step(Pos to);
    // Touches the item at `item` from the robot's cell next to it; true when
    // it was the kitten.
    std::optional<bool> touch(Pos item);
    bool found_sequence(double cpu_before, Update first_frame);
    bool play_to_kitten();
};

bool Player::find_robot() {
    std::vector<Pos> candidates;
    for (int y = 1; y <= board_rows; ++y)
        for (int x = 1; x <= board_columns; ++x)
            if (board_cell(screen(), {x, y}).glyph == U'#') candidates.push_back({x, y});
    if (candidates.size() == 1) {
        robot = candidates.front();
        return true;
    }
    // An item drawn as '#' too: step and see which one moves.
    constexpr std::array<std::array<int, 2>, 4> directions{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (const auto& d : directions) {
        session.send(arrow(screen(), d[0], d[1]));
        const Update u = session.collect(
            [&](const VtScreen& s) {
                return std::any_of(candidates.begin(), candidates.end(),
                                   [&](Pos p) { return blank(board_cell(s, p)); });
            },
            quiet, 400ms);
        if (frame_shown(screen(), 1)) return false;  // the probe met the kitten
        if (!u.ready) continue;
        for (const Pos p : candidates)
            if (blank(board_cell(screen(), p))) robot = Pos{p.x + d[0], p.y + d[1]};
        return true;
    }
    return false;
}

// Breadth-first over empty cells, from the robot to the nearest empty cell
// next to item; the cells to walk, in order (empty when the robot is there).
std::vector<Pos> Player::path_next_to(Pos item) const {
    std::array<int, board_columns * board_rows> from{};
    from.fill(-1);
    auto index = [](Pos p) { return (p.y - 1) * board_columns + (p.x - 1); };
    auto free_cell = [&](Pos p) {
        return p.x >= 1 && p.x <= board_columns && p.y >= 1 && p.y <= board_rows &&
               blank(board_cell(screen(), p));
    };
    auto next_to_item = [&](Pos p) { return std::abs(p.x - item.x) + std::abs(p.y - item.y) == 1; };
    std::deque<Pos> queue{robot};
    from[static_cast<std::size_t>(index(robot))] = index(robot);
    while (!queue.empty()) {
        const Pos p = queue.front();
        queue.pop_front();
        if (next_to_item(p)) {
            std::vector<Pos> path;
            for (Pos q = p; index(q) != index(robot);) {
                path.push_back(q);
                const int back = from[static_cast<std::size_t>(index(q))];
                q = Pos{back % board_columns + 1, back / board_columns + 1};
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (const Pos d : {Pos{1, 0}, Pos{-1, 0}, Pos{0, 1}, Pos{0, -1}}) {
            const Pos n{p.x + d.x, p.y + d.y};
            if (!free_cell(n) || from[static_cast<std::size_t>(index(n))] >= 0) continue;
            from[static_cast<std::size_t>(index(n))] = index(p);
            queue.push_back(n);
        }
    }
    return {Pos{-1, -1}};
}

bool Player::step(Pos to) {
    const bool had_message = !message_blank(screen());
    const Pos from = robot;
    session.send(arrow(screen(), to.x - from.x, to.y - from.y));
    const Update u = session.collect(
        [&](const VtScreen& s) {
            return board_cell(s, to).glyph == U'#' && blank(board_cell(s, from)) &&
                   message_blank(s);
        },
        quiet, patience);
    if (!u.ready) {
        problem("a step did not show");
        return false;
    }
    note(had_message ? "step clearing a description" : "step", u);
    robot = to;
    return true;
}

std::optional<bool> Player::touch(Pos item) {
    const std::string before = message_of(screen());
    const double cpu_before = session.cpu_ms();
    session.send(arrow(screen(), item.x - robot.x, item.y - robot.y));
    const Update u = session.collect(
        [&](const VtScreen& s) { return message_of(s) != before || frame_shown(s, 1); }, quiet,
        1500ms);
    if (frame_shown(screen(), 1)) {
        if (!found_sequence(cpu_before, u)) return std::nullopt;
        return true;
    }
    if (u.ready) {
        note("description", u);
    } else if (message_blank(screen())) {
        problem("a touch showed no description");
        return std::nullopt;
    }
    return false;  // unchanged: the same description again, not a sample
}

bool Player::found_sequence(double cpu_before, Update first_frame) {
    const Clock::time_point touched = session.last_sent();
    note("animation frame", first_frame);
    for (int k = 2; k <= 4; ++k) {
        const Update u = session.collect([k](const VtScreen& s) { return frame_shown(s, k); },
                                         quiet, patience);
        if (!u.ready) {
            problem("animation frame " + std::to_string(k) + " did not show");
            return false;
        }
        figures.bytes["animation frame"].add(static_cast<double>(u.bytes));
    }
    const Update found = session.collect(
        [](const VtScreen& s) {
            return starts_with(s, 1, found_text) && s.at(75, 0).glyph == heart &&
                   s.at(76, 0).glyph == heart;
        },
        quiet, patience);
    if (!found.ready) {
        problem("the found message or the hearts did not show");
        return false;
    }
    figures.bytes["found message and hearts"].add(static_cast<double>(found.bytes));
    const Update prompt = session.collect(
        [](const VtScreen& s) { return starts_with(s, 0, again_prompt); }, quiet, patience);
    if (!prompt.ready) {
        problem("the play-again prompt did not show");
        return false;
    }
    figures.bytes["prompt"].add(static_cast<double>(prompt.bytes));
    const double cpu = session.cpu_ms() - cpu_before;
    const double wall = ms_between(touched, prompt.last_byte);
    figures.found_cpu_ms.add(cpu);
    figures.found_wall_ms.add(wall);
    figures.found_cpu_percent.add(100.0 * cpu / wall);
    ++figures.games_won;
    return true;
}

// Touches the items nearest first until one of them is the kitten.
bool Player::play_to_kitten() {
    if (!find_robot()) {
        problem("the robot could not be told from an item");
        return false;
    }
    std::vector<Pos> items;
    for (int y = 1; y <= board_rows; ++y)
        for (int x = 1; x <= board_columns; ++x)
            if (!blank(board_cell(screen(), {x, y})) && (x != robot.x || y != robot.y))
                items.push_back({x, y});
    while (!items.empty()) {
        std::size_t nearest = 0;
        std::size_t shortest = SIZE_MAX;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::vector<Pos> path = path_next_to(items[i]);
            if (!path.empty() && path.front().x < 0) continue;  // walled in
            if (path.size() < shortest) {
                shortest = path.size();
                nearest = i;
            }
        }
        if (shortest == SIZE_MAX) break;
        const Pos item = items[nearest];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(nearest));
        for (const Pos p : path_next_to(item))
            if (!step(p)) return false;
        const std::optional<bool> kitten = touch(item);
        if (!kitten) return false;
        if (*kitten) return true;
    }
    problem("no item reached was the kitten");
    return false;
}

}  // namespace

double Samples::median() const {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Samples::max() const {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

Update await_title(PtySession& session) {
    return session.collect([](const VtScreen& s) { return starts_with(s, 12, start_prompt); },
                           100ms, 5000ms);
}

bool play_session(PtySession& session, int games, SessionFigures& figures,
                  const std::function<void()>& first_board) {
    Player player{session, figures};
    session.send(" ");
    for (int game = 0; game <= games; ++game) {
        const Update board = session.collect(board_shown, quiet, patience);
        if (!board.ready) {
            figures.problems.push_back("a new board did not show");
            return false;
        }
        player.note("board", board);
        if (game == 0) first_board();
        if (game == games) break;
        if (!player.play_to_kitten()) return false;
        session.send("y");
    }
    return true;
}

}  // namespace bench
