// The benchmark's player: reads the board from the emulated screen and plays
// the real game as a person would, timing and sizing every update.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pty_session.h"

namespace bench {

// Samples of one measured quantity.
struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const;
    double max() const;
};

struct SessionFigures {
    std::map<std::string, Samples> bytes;  // per kind of update
    Samples latency_ms;                    // key to screen settled, every keyed update
    Samples found_cpu_percent;             // CPU over wall time of each found sequence
    Samples found_wall_ms;
    Samples found_cpu_ms;
    Samples found_wakeups;  // the game's, from the touch to the prompt
    int games_won = 0;
    std::vector<std::string> problems;  // what did not go as a player expects
};

// Plays `games` games to the kitten (answering y each time) and waits for the
// board that follows; the caller then quits. The session must show the title
// screen. first_board runs once the first board is on the screen. False when
// the game did not behave as a player expects (see figures.problems).
bool play_session(PtySession& session, int games, SessionFigures& figures,
                  const std::function<void()>& first_board);

// Waits for the title screen of a program just started.
Update await_title(PtySession& session);

// Leaves the title screen of a program just started with the key a terminal
// sends as keys: the ms from the key to the board's last byte, -1 when no
// board came.
double title_to_board_ms(PtySession& session, std::string_view keys);

// Starts the program in session and waits for its title screen; returns the
// ms from just before the fork to the title's last byte, -1 when no title
// came within 5 s. The program goes on running.
double time_to_title(PtySession& session, const SpawnOptions& options);

}  // namespace bench
