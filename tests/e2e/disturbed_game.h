// What the disturbance tests share: the real game in its own folder and tmux
// server, a player that finds the robot and the kitten on the screen, and
// comparisons of whole screens.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace disturbed {

using namespace game_e2e;
using namespace std::chrono_literals;

// Two cells look alike: the same glyph in the same colours. A blank shows
// only its background, so its foreground and boldness may differ.
inline bool looks_alike(const e2e::Cell& x, const e2e::Cell& y) {
    if (x.glyph != y.glyph) return false;
    if (x.glyph == " ") return (x.reverse ? x.fg : x.bg) == (y.reverse ? y.fg : y.bg);
    return x.fg == y.fg && x.bg == y.bg && x.bold == y.bold && x.reverse == y.reverse;
}

// Every cell of the 80x25 game screen alike; in a larger pane the rest blank.
inline bool same_game_screen(const e2e::Screen& a, const e2e::Screen& b) {
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            if (!looks_alike(a.at(column, row), b.at(column, row))) return false;
    for (int row = 0; row < a.rows(); ++row)
        for (int column = 0; column < a.columns(); ++column)
            if ((row >= 25 || column >= 80) &&
                a.at(column, row).glyph != outside_glyph(column, row))
                return false;
    return true;
}

class DisturbedGame : public testing::Test {
  protected:
    void SetUp() override { folder_.write_items(200); }

    void start(int columns = 80, int rows = 25) {
        pane_.reset();
        pane_.emplace(e2e::PaneOptions{.command = {QBD_GAME_BINARY},
                                       .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8"},
                                       .working_directory = folder_.path(),
                                       .columns = columns,
                                       .rows = rows});
        ASSERT_TRUE(pane_->started());
    }

    // A run on its first board, the robot known. A board with a grey # item
    // is dealt again by a new run.
    void start_playing() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(start());
            ASSERT_TRUE(pane_->wait_for_text(screen_texts::start_prompt))
                << pane_->last_screen().text();
            pane_->send_text(" ");
            ASSERT_TRUE(pane_->wait_until(board_is_shown)) << pane_->last_screen().text();
            const auto robots = robot_candidates(pane_->last_screen());
            if (robots.size() == 1) {
                robot_ = robots.front();
                return;
            }
        }
        FAIL() << "no board without a grey # item in ten runs";
    }

    // One step onto an empty cell, waited for.
    void step_somewhere() {
        const e2e::Screen screen = pane_->capture();
        const auto path = walk(screen, robot_, [&](Spot s) { return !(s == robot_); });
        ASSERT_TRUE(path && !path->empty());
        const Spot to = moved(robot_, path->front());
        pane_->send_keys({step_keys[path->front()]});
        ASSERT_TRUE(pane_->wait_until([&](const e2e::Screen& s) {
            return is_robot(cell_of(s, to)) && cell_of(s, robot_).glyph == " ";
        })) << pane_->last_screen().text();
        robot_ = to;
    }

    // Touches untouched items, nearest first, each from a blank message line.
    // Each description is handed to shown(before, after) with the screens
    // around the touch; returns when the found animation has begun, the
    // screen before that touch in before_kitten_.
    void touch_until_kitten(const TouchSeen& shown) {
        game_e2e::touch_until_kitten(*pane_, robot_, {}, shown, before_kitten_);
    }

    // The run ended, and the terminal is as it was before it: the same modes,
    // the cursor shown, the game's screen gone.
    void expect_terminal_as_before() {
        const auto status = pane_->wait_for_exit();
        ASSERT_TRUE(status.has_value()) << pane_->last_screen().text();
        EXPECT_EQ(e2e::modes_of(pane_->stty_after()), e2e::modes_of(pane_->stty_before()));
        EXPECT_EQ(pane_->pane_modes(), e2e::untouched_pane_modes);
        const e2e::Screen after = pane_->capture();
        EXPECT_FALSE(after.contains("quillbarrowdance, v.")) << after.text();
        EXPECT_FALSE(after.contains("--------------------")) << after.text();
    }

    void expect_clean_exit() {
        ASSERT_NO_FATAL_FAILURE(expect_terminal_as_before());
        const auto status = pane_->exit_status();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
    }

    GameFolder folder_;
    std::optional<e2e::TmuxPane> pane_;
    Spot robot_{0, 0};
    e2e::Screen before_kitten_;
};

}  // namespace disturbed
