// The benchmark session: the real game in a pseudo-terminal of 80x25, played
// from a scratch folder with a test item file, every update sized and timed.
//
//   session_bench --game PATH [--alloc-counter PATH] [--games N] [--starts N]
//                 [--colorterm VALUE]
//
// With --colorterm the game sees COLORTERM=VALUE; truecolor or 24bit make it
// paint in 24-bit colour, and the byte targets are those of that case.
//
// Prints median and maximum of each figure next to its target. Ends with
// status 1 when the session could not be played, 3 when a target is missed.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/alloc_counts.h"
#include "bench/pty_session.h"
#include "bench/session_play.h"
#include "tests/support/game_reading.h"

namespace {

using namespace std::chrono_literals;
using bench::Samples;

struct Options {
    std::string game;
    std::string alloc_counter;
    int games = 4;  // four found sequences: the CPU set against ncurses is a small figure
    int starts = 15;
    std::string colorterm;  // empty: COLORTERM unset
};

bool paints_24bit(const Options& options) {
    return options.colorterm == "truecolor" || options.colorterm == "24bit";
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--game")
            options.game = argv[i + 1];
        else if (key == "--alloc-counter")
            options.alloc_counter = argv[i + 1];
        else if (key == "--games")
            options.games = std::atoi(argv[i + 1]);
        else if (key == "--starts")
            options.starts = std::atoi(argv[i + 1]);
        else if (key == "--colorterm")
            options.colorterm = argv[i + 1];
        else
            return false;
    }
    return !options.game.empty() && options.games >= 1 && options.starts >= 1;
}

// 200 descriptions of many lengths, none longer than a message line.
void write_item_file(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "nki");
    std::ofstream file(folder / "nki" / "classic.nki", std::ios::binary);
    const std::string filler = " and a little more to say about it, which goes on for a while";
    for (int i = 1; i <= 200; ++i) {
        std::string line = "test item " + std::to_string(i) + ":";
        line += filler.substr(0, static_cast<std::size_t>((i * 37) % 58));  // 72 at most
        file << line << "\n";
    }
}

std::vector<std::string> environment(const Options& options, const std::string& counts_file) {
    std::vector<std::string> env = bench::terminal_environment();
    if (!options.colorterm.empty()) env.push_back("COLORTERM=" + options.colorterm);
    if (!options.alloc_counter.empty() && !counts_file.empty()) {
        env.push_back("LD_PRELOAD=" + options.alloc_counter);
        env.push_back("QBD_ALLOC_COUNTS=" + counts_file);
        if (const char* trace = std::getenv("QBD_ALLOC_TRACE"))
            env.push_back(std::string("QBD_ALLOC_TRACE=") + trace);
    }
    return env;
}

// Start-up against /bin/true, alternately, so both see the same machine.
void measure_starts(const Options& options, const std::string& folder, Samples& game_ms,
                    Samples& true_ms) {
    for (int i = 0; i < options.starts; ++i) {
        const double plain = bench::time_to_exit({{"/bin/true"}, environment(options, ""), folder});
        if (plain >= 0) true_ms.add(plain);
        bench::PtySession game;
        const double title =
            bench::time_to_title(game, {{options.game}, environment(options, ""), folder});
        if (title >= 0) game_ms.add(title);
        game.send("q");  // leaves the title screen
        game.send("q");  // and quits the game
        game.wait_exit(5000ms);
    }
}

// A lone Esc leaves the title as soon as an arrow does: it does not wait
// for the rest of a sequence that never comes.
void measure_title_keys(const Options& options, const std::string& folder, Samples& esc_ms,
                        Samples& arrow_ms) {
    for (int i = 0; i < 2 * options.starts / 3; ++i) {
        const bool esc = i % 2 == 0;
        bench::PtySession game;
        if (bench::time_to_title(game, {{options.game}, environment(options, ""), folder}) < 0)
            continue;
        const double ms = bench::title_to_board_ms(
            game, esc ? "\033" : game.screen().arrow_key(bench::Arrow::up));
        if (ms >= 0) (esc ? esc_ms : arrow_ms).add(ms);
        game.send("q");
        game.wait_exit(5000ms);
    }
}

// SIGTERM while the game is stuck writing a frame to a terminal that takes
// nothing more: the ms until the game is gone, or -1. Each resize repaints
// the whole screen, until the terminal takes no more; then what room is left
// is filled too, so that also the terminal's restore would wait.
double time_to_stalled_end(const Options& options, const std::string& folder) {
    bench::PtySession game;
    if (bench::time_to_title(game, {{options.game}, environment(options, ""), folder}) < 0)
        return -1;
    for (int i = 0; i < 1000 && !game.output_stuck(); ++i) {
        game.resize(80 + i % 2, 25);
        usleep(10000);
    }
    if (!game.stall_output()) return -1;
    game.resize(81, 26);  // one more repaint waiting to go out
    usleep(100000);
    const bench::Clock::time_point sent = bench::Clock::now();
    kill(game.pid(), SIGTERM);
    return game.wait_reaped(5000ms) ? bench::ms_between(sent, bench::Clock::now()) : -1;
}

// The found sequence slept through with napms by an ncurses program
// (ncurses_found), measured as the game's is: from the key that starts it to
// the prompt.
void measure_ncurses_found(const Options& options, const std::string& folder, Samples& cpu_ms,
                           Samples& wakeups) {
    using game_reading::again_prompt;
    using game_reading::row_starts_with;
    for (int i = 0; i < options.games; ++i) {
        bench::PtySession program;
        const std::vector<std::string> argv{
            QBD_NCURSES_FOUND, std::string(game_reading::found_text), std::string(again_prompt)};
        if (!program.start({argv, environment(options, ""), folder})) continue;
        const bench::Update ready = program.collect(
            [](const bench::VtermScreen& s) { return row_starts_with(s, 24, "ready"); }, 30ms,
            3000ms);
        if (!ready.ready) continue;
        const double cpu_before = program.cpu_ms();
        const long wakeups_before = program.wakeups();
        program.send("k");
        const bench::Update prompt = program.collect(
            [](const bench::VtermScreen& s) { return row_starts_with(s, 0, again_prompt); }, 30ms,
            8000ms);
        if (prompt.ready) {
            cpu_ms.add(program.cpu_ms() - cpu_before);
            wakeups.add(static_cast<double>(program.wakeups() - wakeups_before));
        }
        program.send("q");
        program.wait_exit(5000ms);
    }
}

// The shared block the allocation counter writes into.
bench::AllocCounts* map_counts(const std::string& file) {
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(bench::AllocCounts)) != 0) return nullptr;
    void* shared =
        mmap(nullptr, sizeof(bench::AllocCounts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return shared == MAP_FAILED ? nullptr : static_cast<bench::AllocCounts*>(shared);
}

void set_phase(bench::AllocCounts* counts, std::uint64_t phase) {
    if (counts != nullptr) __atomic_store_n(&counts->phase, phase, __ATOMIC_SEQ_CST);
}

int missed = 0;

void row(const char* what, const Samples& s, const char* unit, double target, bool below_only) {
    const bool ok = below_only ? s.median() < target : s.median() <= target;
    if (!ok) ++missed;
    std::printf("%-34s %5zu %10.3f %10.3f   %s %-8g %s %s\n", what, s.values.size(), s.median(),
                s.max(), below_only ? "<" : "<=", target, unit, ok ? "ok" : "MISSED");
}

void plain_row(const char* what, const Samples& s, const char* unit) {
    std::printf("%-34s %5zu %10.3f %10.3f   %s\n", what, s.values.size(), s.median(), s.max(),
                unit);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: session_bench --game PATH [--alloc-counter PATH] [--games N] [--starts N]"
            " [--colorterm VALUE]\n");
        return 2;
    }
    char folder_template[] = "/tmp/qbd-session.XXXXXX";
    const std::string folder = mkdtemp(folder_template);
    write_item_file(folder);
    const std::string counts_file = folder + "/alloc-counts";
    bench::AllocCounts* counts = options.alloc_counter.empty() ? nullptr : map_counts(counts_file);

    Samples start_game;
    Samples start_true;
    measure_starts(options, folder, start_game, start_true);
    Samples title_esc;
    Samples title_arrow;
    measure_title_keys(options, folder, title_esc, title_arrow);
    Samples stalled_end;
    for (int i = 0; i < 5; ++i)
        if (const double ms = time_to_stalled_end(options, folder); ms >= 0) stalled_end.add(ms);

    Samples ncurses_cpu;
    Samples ncurses_wakeups;
    measure_ncurses_found(options, folder, ncurses_cpu, ncurses_wakeups);

    bench::SessionFigures figures;
    bench::PtySession session;
    session.start(
        {{options.game}, environment(options, counts != nullptr ? counts_file : ""), folder});
    const bench::Update title = bench::await_title(session);
    bool played = title.ready;
    if (played) {
        figures.bytes["title"].add(static_cast<double>(title.bytes));
        set_phase(counts, 1);
        played =
            bench::play_session(session, options.games, figures, [&] { set_phase(counts, 2); });
    } else {
        figures.problems.push_back("the title screen did not show");
    }
    const long peak_kib = session.peak_rss_kib();
    set_phase(counts, 3);
    const std::size_t before_quit = session.total_bytes();
    session.send("q");
    const bool ended = session.wait_exit(5000ms);
    Samples shutdown;
    shutdown.add(static_cast<double>(session.total_bytes() - before_quit));

    std::printf("session: %d games to the kitten, %zu bytes in all, %d sequences not understood",
                figures.games_won, session.total_bytes(), session.screen().unknown_count());
    for (const std::string& u : session.screen().unknown_samples()) std::printf(" [%s]", u.c_str());
    std::printf("\n\n%-34s %5s %10s %10s   %s\n", "figure", "n", "median", "max", "target");
    // A 24-bit colour takes 12 to 19 bytes where a palette colour takes 5;
    // an animation frame changes colour twice.
    const bool rgb = paints_24bit(options);
    const std::pair<const char*, double> byte_targets[] = {{"title", rgb ? 800.0 : 680.0},
                                                           {"board", rgb ? 650.0 : 450.0},
                                                           {"step", 6},
                                                           {"description", 80},
                                                           {"animation frame", rgb ? 56.0 : 24.0}};
    for (const auto& [kind, target] : byte_targets)
        row((std::string("bytes: ") + kind).c_str(), figures.bytes[kind], "bytes", target, false);
    for (const char* kind : {"step clearing a description", "found message and hearts", "prompt"})
        plain_row((std::string("bytes: ") + kind).c_str(), figures.bytes[kind],
                  "bytes (no target)");
    plain_row("bytes: shutdown after q", shutdown, "bytes (no target)");
    row("latency: key to screen settled", figures.latency_ms, "ms", 2, false);
    row("latency: Esc, title to board", title_esc, "ms", 2, false);
    row("latency: arrow, title to board", title_arrow, "ms", 2, false);
    plain_row("start: /bin/true to its exit", start_true, "ms");
    plain_row("start: game to title painted", start_game, "ms");
    Samples ratio;
    ratio.add(start_true.median() > 0 ? start_game.median() / start_true.median() : 0);
    row("start: game / true (medians)", ratio, "times", 3, false);
    row("end: SIGTERM, output stalled", stalled_end, "ms", 300, true);
    if (stalled_end.values.empty()) {
        ++missed;
        figures.problems.push_back("the terminal could not be stalled");
    }
    plain_row("found sequence: wall time", figures.found_wall_ms, "ms");
    plain_row("found sequence: CPU user+sys", figures.found_cpu_ms, "ms");
    row("found sequence: CPU / wall", figures.found_cpu_percent, "%", 0.5, true);
    row("found sequence: wake-ups", figures.found_wakeups, "times", 10, false);
    plain_row("found sequence, ncurses napms: CPU", ncurses_cpu, "ms");
    plain_row("found sequence, ncurses napms: wake-ups", ncurses_wakeups, "times");
    Samples cpu_ratio;
    if (!ncurses_cpu.values.empty() && ncurses_cpu.median() > 0)
        cpu_ratio.add(figures.found_cpu_ms.median() / ncurses_cpu.median());
    row("found sequence: CPU, game / ncurses", cpu_ratio, "times", 1, false);
    if (cpu_ratio.values.empty()) {
        ++missed;
        figures.problems.push_back("the ncurses found sequence could not be measured");
    }
    const struct rusage& usage = session.usage();
    std::printf("%-34s %16ld KiB (VmHWM before q), %ld KiB (ru_maxrss)\n", "peak resident memory",
                peak_kib, ended ? usage.ru_maxrss : 0L);
    std::printf("%-34s %16.3f ms user, %.3f ms sys\n", "CPU over the whole session",
                static_cast<double>(usage.ru_utime.tv_sec) * 1e3 +
                    static_cast<double>(usage.ru_utime.tv_usec) / 1e3,
                static_cast<double>(usage.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(usage.ru_stime.tv_usec) / 1e3);
    if (counts != nullptr) {
        const auto& c = *counts;
        std::printf(
            "allocations (calls / bytes / frees): start-up %lu/%lu/%lu, title screen %lu/%lu/%lu, "
            "play %lu/%lu/%lu, shutdown %lu/%lu/%lu\n",
            c.allocations[0], c.bytes[0], c.frees[0], c.allocations[1], c.bytes[1], c.frees[1],
            c.allocations[2], c.bytes[2], c.frees[2], c.allocations[3], c.bytes[3], c.frees[3]);
        const std::uint64_t after = c.allocations[1] + c.allocations[2];
        if (after != 0) ++missed;
        std::printf("%-34s %16lu             == 0 %s\n", "allocations after start-up", after,
                    after == 0 ? "ok" : "MISSED");
    }
    const bool restored =
        ended && !session.screen().alternate_screen() && session.screen().cursor_visible();
    std::printf("terminal after q: %s\n",
                restored ? "main screen back, cursor shown" : "NOT restored");
    for (const std::string& p : figures.problems) std::printf("problem: %s\n", p.c_str());
    std::filesystem::remove_all(folder);
    if (!played || !ended || !restored) return 1;
    return missed == 0 ? 0 : 3;
}
