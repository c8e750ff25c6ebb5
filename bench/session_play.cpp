/*
 * Drives a game in a pseudo-terminal by sending keys and waiting until the emulated screen shows
 * the expected result, and files the size and timing of the updates in SessionFigures.
 * play_session runs the games. For each one Player finds the robot, then walks to the nearest
 * reachable item and touches it, again and again, until the kitten turns up. Every decision is
 * read from the current screen, so each wait has to succeed before the next key is chosen. A
 * failed wait adds a line to problems and ends the session early.
 */
#include "bench/session_play.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/board_walk.h"
#include "tests/support/game_reading.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

using board_walk::board_columns;
using board_walk::board_rows;
using Pos = board_walk::Spot;

constexpr auto quiet = 30ms;
// The time limit for a result that has to come, where running out is a problem. The probe in
// find_robot and the touch pass shorter limits, since there no change on the screen can be a
// normal outcome.
constexpr auto patience = 3000ms;

using game_reading::again_prompt;
using game_reading::board_cell;
using game_reading::description_columns;
using game_reading::found_frame_shown;
using game_reading::found_text;
using game_reading::heart;
using game_reading::message_blank;
using game_reading::row_starts_with;
using game_reading::start_prompt;

bool board_shown(const VtermScreen& s) {
    return game_reading::board_shown(s);
}

// Reads a fixed number of columns, blanks included, so two results can be compared directly to see
// whether the description changed.
std::string message_of(const VtermScreen& s) {
    std::string text;
    for (int column = 0; column < description_columns; ++column)
        text += utf8_of(s.at(column, 1).glyph);
    return text;
}

// The key a terminal sends for a step by (dx, dy).
std::string arrow(const VtermScreen& s, int dx, int dy) {
    // One key moves along one axis: dy wins if both are set, and (0, 0) would give right. Callers
    // pass neighbouring cells only. The screen supplies the bytes because they depend on the
    // cursor key mode the program has set.
    return s.arrow_key(dy < 0   ? Arrow::up
                       : dy > 0 ? Arrow::down
                       : dx < 0 ? Arrow::left
                                : Arrow::right);
}

// Holds references, so the session and the figures must outlive it. robot is a copy of what the
// screen shows: find_robot sets it, and step moves it once the move is visible.
struct Player {
    PtySession& session;
    SessionFigures& figures;
    Pos robot{0, 0};

    // For updates that answer a key, as it records a latency too. Later updates that come without
    // a key add only their bytes.
    void note(const std::string& kind, const Update& u) {
        figures.bytes[kind].add(static_cast<double>(u.bytes));
        figures.latency_ms.add(u.latency_ms);
    }
    void problem(const std::string& what) { figures.problems.push_back(what); }
    const VtermScreen& screen() const { return session.screen(); }

    bool find_robot();
    std::optional<std::vector<Pos>> path_next_to(Pos item) const;
    bool step(Pos to);
    // Touches the item at `item` from the robot's cell next to it; true when
    // it was the kitten.
    std::optional<bool> touch(Pos item);
    bool found_sequence(double cpu_before, long wakeups_before, Update first_frame);
    bool play_to_kitten();
};

bool Player::find_robot() {
    std::vector<Pos> candidates;
    for (int y = 1; y <= board_rows; ++y)
        for (int x = 1; x <= board_columns; ++x)
            if (board_cell(screen(), {x, y}).glyph == U'#') candidates.push_back({x, y});
    // A single '#' on the board must be the robot, so no key is spent on finding it.
    if (candidates.size() == 1) {
        robot = candidates.front();
        return true;
    }
    // An item drawn as '#' too: step and see which one moves.
    for (const board_walk::Direction d : board_walk::directions) {
        session.send(arrow(screen(), d.dx, d.dy));
        const Update u = session.collect(
            [&](const VtermScreen& s) {
                return std::any_of(candidates.begin(), candidates.end(),
                                   [&](Pos p) { return is_blank(board_cell(s, p)); });
            },
            quiet, 400ms);
        // Checked before u.ready, because running into the kitten starts the animation and there
        // is no board left to search.
        if (found_frame_shown(screen(), 1)) return false;  // the probe met the kitten
        // Nothing moved, as when an item or the edge blocks this way, so the next direction is
        // tried.
        if (!u.ready) continue;
        // The candidate whose cell went blank was the robot, now one step further on. With
        // candidates (5,3) and (9,3), a step right that blanks (5,3) puts the robot at (6,3).
        for (const Pos p : candidates)
            if (is_blank(board_cell(screen(), p))) robot = Pos{p.x + d.dx, p.y + d.dy};
        return true;
    }
    return false;
}

// The shortest walk over blank cells from the robot to an empty cell next to
// item: the cells to walk, in order (none when the robot is there already);
// nullopt when the item is walled in.
std::optional<std::vector<Pos>> Player::path_next_to(Pos item) const {
    const auto free_cell = [&](Pos p) { return is_blank(board_cell(screen(), p)); };
    const auto next_to_item = [&](Pos p) {
        // A distance of 1 along the axes leaves out diagonal cells, from which no arrow key could
        // reach the item.
        return std::abs(p.x - item.x) + std::abs(p.y - item.y) == 1;
    };
    const auto walk = board_walk::shortest_walk(robot, free_cell, next_to_item);
    if (!walk) return std::nullopt;
    std::vector<Pos> path;
    Pos at = robot;
    // The walk is a list of direction indices; each is applied to the cell before it. From (3,2),
    // two steps right give (4,2) and (5,2).
    for (const std::size_t d : *walk) path.push_back(at = board_walk::moved(at, d));
    return path;
}

bool Player::step(Pos to) {
    // Read before the key is sent, because the step itself clears the description and the sample
    // is filed by whether there was one.
    const bool had_message = !message_blank(screen());
    const Pos from = robot;
    session.send(arrow(screen(), to.x - from.x, to.y - from.y));
    const Update u = session.collect(
        [&](const VtermScreen& s) {
            // All three must hold: the robot drawn in the new cell, gone from the old one, and the
            // message row blank. Otherwise a half-drawn update could count as finished.
            return board_cell(s, to).glyph == U'#' && is_blank(board_cell(s, from)) &&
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
    // Both counters are read before the key goes out, so that the cost of handling the touch is
    // part of the found sequence.
    const double cpu_before = session.cpu_ms();
    const long wakeups_before = session.wakeups();
    session.send(arrow(screen(), item.x - robot.x, item.y - robot.y));
    const Update u = session.collect(
        [&](const VtermScreen& s) { return message_of(s) != before || found_frame_shown(s, 1); },
        quiet, 1500ms);
    // The animation is tested first, since it also changes the message row and would otherwise
    // pass for a description.
    if (found_frame_shown(screen(), 1)) {
        if (!found_sequence(cpu_before, wakeups_before, u)) return std::nullopt;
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

// Follows the ending in the order the game shows it: frames 2 to 4, the message with both hearts,
// then the prompt. touch has already collected the first frame and passes it in. The totals are
// added only when the prompt has come, so an interrupted sequence leaves no CPU or wall sample.
bool Player::found_sequence(double cpu_before, long wakeups_before, Update first_frame) {
    const Clock::time_point touched = session.last_sent();
    note("animation frame", first_frame);
    for (int k = 2; k <= 4; ++k) {
        const Update u = session.collect(
            [k](const VtermScreen& s) { return found_frame_shown(s, k); }, quiet, patience);
        if (!u.ready) {
            problem("animation frame " + std::to_string(k) + " did not show");
            return false;
        }
        figures.bytes["animation frame"].add(static_cast<double>(u.bytes));
    }
    const Update found = session.collect(
        [](const VtermScreen& s) {
            return row_starts_with(s, 1, found_text) && s.at(75, 0).glyph == heart &&
                   s.at(76, 0).glyph == heart;
        },
        quiet, patience);
    if (!found.ready) {
        problem("the found message or the hearts did not show");
        return false;
    }
    figures.bytes["found message and hearts"].add(static_cast<double>(found.bytes));
    const Update prompt = session.collect(
        [](const VtermScreen& s) { return row_starts_with(s, 0, again_prompt); }, quiet, patience);
    if (!prompt.ready) {
        problem("the play-again prompt did not show");
        return false;
    }
    figures.bytes["prompt"].add(static_cast<double>(prompt.bytes));
    const double cpu = session.cpu_ms() - cpu_before;
    figures.found_wakeups.add(static_cast<double>(session.wakeups() - wakeups_before));
    const double wall = ms_between(touched, prompt.last_byte);
    figures.found_cpu_ms.add(cpu);
    figures.found_wall_ms.add(wall);
    // For example, 30 ms of CPU over 1500 ms of wall time is 2 percent.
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
            if (!is_blank(board_cell(screen(), {x, y})) && (x != robot.x || y != robot.y))
                items.push_back({x, y});
    while (!items.empty()) {
        std::size_t nearest = 0;
        std::optional<std::vector<Pos>> shortest;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Paths are worked out afresh each round, because the robot has moved since the last
            // touch. On equal lengths the earlier item in row order is kept.
            std::optional<std::vector<Pos>> path = path_next_to(items[i]);
            if (path && (!shortest || path->size() < shortest->size())) {
                shortest = std::move(path);
                nearest = i;
            }
        }
        // Items may remain, but none can be reached.
        if (!shortest) break;
        const Pos item = items[nearest];
        // Removed before the touch, so no item is touched twice. It still stands on the board and
        // blocks later paths.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(nearest));
        for (const Pos p : *shortest)
            if (!step(p)) return false;
        const std::optional<bool> kitten = touch(item);
        if (!kitten) return false;
        if (*kitten) return true;
    }
    problem("no item reached was the kitten");
    return false;
}

}  // namespace

// Sorts a copy, so values keeps its order. 1, 2, 3, 10 give (2 + 3) / 2 = 2.5; no samples give 0.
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
    return session.collect(
        [](const VtermScreen& s) { return row_starts_with(s, 12, start_prompt); }, 100ms, 5000ms);
}

double title_to_board_ms(PtySession& session, std::string_view keys) {
    session.send(std::string(keys));
    const Update board = session.collect(board_shown, quiet, patience);
    return board.ready ? board.latency_ms : -1;
}

// Also -1 when the program could not be started.
double time_to_title(PtySession& session, const SpawnOptions& options) {
    if (!session.start(options)) return -1;
    const Update title = await_title(session);
    return title.ready ? ms_between(session.started(), title.last_byte) : -1;
}

bool play_session(PtySession& session, int games, SessionFigures& figures,
                  const std::function<void()>& first_board) {
    Player player{session, figures};
    session.send(" ");
    // Runs once more than games: with games = 2, boards 0 and 1 are played and board 2 is only
    // measured, then left on the screen.
    for (int game = 0; game <= games; ++game) {
        const Update board = session.collect(board_shown, quiet, patience);
        if (!board.ready) {
            figures.problems.push_back("a new board did not show");
            return false;
        }
        player.note("board", board);
        // Must hold a callable, as calling an empty std::function throws.
        if (game == 0) first_board();
        if (game == games) break;
        if (!player.play_to_kitten()) return false;
        session.send("y");
    }
    return true;
}

}  // namespace bench
