// Walks of the robot over the 80x22 board, for the tests and the benchmark:
// the shortest way over free cells to a goal, on a board however it was read
// (the game's own storage, a tmux pane, an emulated terminal).
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace board_walk {

inline constexpr int board_columns = 80;
inline constexpr int board_rows = 22;

struct Spot {
    int x;  // board column 1..80: screen column x - 1
    int y;  // board row 1..22: screen row y + 2
    bool operator==(const Spot&) const = default;
};

struct Direction {
    int dx;
    int dy;
};

// Up, down, left, right: callers keep their arrow keys in this order.
inline constexpr std::array<Direction, 4> directions = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

constexpr bool on_board(Spot s) {
    return s.x >= 1 && s.x <= board_columns && s.y >= 1 && s.y <= board_rows;
}

constexpr Spot moved(Spot s, std::size_t direction) {
    return {s.x + directions[direction].dx, s.y + directions[direction].dy};
}

/*
 * A shortest walk from start to the first cell where goal(spot) holds,
 * stepping only onto board cells where is_free(spot) holds: the direction
 * indices in order, empty when start is a goal itself; nullopt when no goal
 * can be reached. Start need not be free (the robot stands there).
 */
template <typename Free, typename Goal>
std::optional<std::vector<std::size_t>> shortest_walk(Spot start, Free is_free, Goal goal) {
    const auto index = [](Spot s) {
        return static_cast<std::size_t>((s.y - 1) * board_columns + s.x - 1);
    };
    std::array<int, board_columns * board_rows> came_from{};  // direction + 1; -1 the start
    std::deque<Spot> queue{start};
    came_from[index(start)] = -1;
    while (!queue.empty()) {
        const Spot here = queue.front();
        queue.pop_front();
        if (goal(here)) {
            std::vector<std::size_t> path;
            for (Spot s = here; !(s == start);) {
                const auto d = static_cast<std::size_t>(came_from[index(s)] - 1);
                path.insert(path.begin(), d);
                s = {s.x - directions[d].dx, s.y - directions[d].dy};
            }
            return path;
        }
        for (std::size_t d = 0; d < directions.size(); ++d) {
            const Spot next = moved(here, d);
            if (!on_board(next) || came_from[index(next)] != 0 || !is_free(next)) continue;
            came_from[index(next)] = static_cast<int>(d) + 1;
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace board_walk
