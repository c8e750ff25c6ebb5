// The terminal side of the PC services: set-up and restore, the signals and
// the wait; the terminal's description comes from terminfo.h, its taking and
// giving back from terminal_hold.h.
// Set-up and restore are one pair in a fixed order; signal handlers only note
// and wake the wait, and the work happens here, in the main flow.
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/emulated_pc/host.h"
#include "console/host_shared/key_collector.h"
#include "console/posix/posix_host.h"
#include "console/unix/capability_text.h"
#include "console/unix/key_decoder.h"
#include "console/unix/key_table.h"
#include "console/unix/pen.h"
#include "console/unix/presenter.h"
#include "console/unix/refusals.h"
#include "console/unix/terminal_guard.h"
#include "console/unix/terminal_hold.h"
#include "console/unix/terminfo.h"
#include "console/unix/window_fit.h"

namespace console::terminal {

namespace {

bool active = false;                        // between a successful host_start and host_stop
const std::uint8_t* shown_cells = nullptr;  // what host_start was given
bool cursor_wanted = false;
std::int64_t last_input_ms = 0;
std::int32_t escape_delay = default_escape_delay_ms;

// Brings the terminal up to date, once there are cells to show.
void present() {
    if (shown_cells != nullptr)
        present_screen(std::span<const std::uint8_t, video_bytes>(shown_cells, video_bytes),
                       cursor_wanted);
}

template <std::size_t capacity>
void append(std::array<char, capacity>& to, std::size_t& length, const char* bytes) {
    if (bytes == nullptr) return;
    const std::size_t size = std::strlen(bytes);
    if (length + size > to.size()) return;
    std::memcpy(to.data() + length, bytes, size);
    length += size;
}

void write_frame(std::span<const char> bytes) {
    write_to_terminal(bytes.data(), bytes.size());
}

bool utf8_locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// Where the terminal cannot place its cursor in both corners, the game
// cannot paint it.
bool cursor_addressable(const TerminalCapabilities& found) {
    return !expand_capability(found.move_to, 0, 0).empty() &&
           !expand_capability(found.move_to, screen_rows - 1, screen_columns - 1).empty();
}

/*
 * The modes set-up turns on, in its order: keypad, alternate screen, hidden
 * cursor, margins off, Alt sending ESC, and where the player asked for it a
 * window too small grown to the screen; restore turns them off in reverse.
 * Where the last column wraps at once, the margins are turned off for the
 * game when the terminal can turn them on again. Pairs that do not fit the
 * bytes kept for set-up and restore are left out, and the presenter learns
 * which of the cursor and margin modes it has.
 */
using TerminalModes = std::array<ModePair, 6>;

WindowFit window_fit{};

// The window's size as the terminal knows it; 0 by 0 where it does not.
winsize window_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = {};
    return size;
}

TerminalModes choose_modes(TerminalCapabilities& found, bool fit_window) {
    TerminalModes modes{mode_pair(terminfo_string("smkx"), terminfo_string("rmkx")),
                        mode_pair(terminfo_string("smcup"), terminfo_string("rmcup")),
                        mode_pair(found.hide_cursor, found.show_cursor),
                        ModePair{},
                        ModePair{},
                        ModePair{}};
    if (found.auto_margins && !found.deferred_wrap)
        modes[3] = mode_pair(terminfo_string("rmam"), terminfo_string("smam"));
    // xterm sends Alt as the eighth bit by default, so Alt-q comes as the
    // character ñ. A terminal whose meta mode is xterm's (smm is its mode
    // 1034) is asked to send ESC and the key instead (mode 1036), as other
    // terminals do, with its own setting saved and put back at the end.
    const char* meta_mode = terminfo_string("smm");
    if (meta_mode != nullptr && std::strcmp(meta_mode, "\033[?1034h") == 0)
        modes[4] = ModePair{"\033[?1036s\033[?1036h", "\033[?1036r"};
    if (fit_window) {
        const winsize size = window_size();
        modes[5] = window_fit_pair(size.ws_col, size.ws_row, window_fit);
    }
    const std::size_t restore_start = length_of(found.plain) + length_of(found.clear_all);
    fit_pairs(modes, set_up_capacity, restore_capacity - std::min(restore_capacity, restore_start));
    found.hide_cursor = modes[2].on;
    found.show_cursor = modes[2].off;
    if (modes[3].on != nullptr) found.auto_margins = false;
    return modes;
}

// tiparm keeps buffers that grow to the longest string asked of it: ask for
// the longest ones now, so nothing is allocated once the game runs.
void grow_expansion_buffers(const TerminalCapabilities& found) {
    for (const char* format : {found.move_to, found.to_column, found.to_row, found.down_many,
                               found.up_many, found.left_many, found.right_many,
                               found.ansi_foreground, found.ansi_background, found.repeat_glyph})
        static_cast<void>(expand_capability(format, screen_rows + screen_columns, screen_columns));
}

void set_up_key_decoder(bool utf8) {
    std::array<TerminfoKey, key_map.size()> keys{};
    const std::size_t count = read_key_strings(keys);
    reset_key_decoder(std::span(keys.data(), count), utf8);
    escape_delay = escape_delay_ms(std::getenv("ESCDELAY"));
}

// The bytes of set-up, and of restore: the colours reset, the screen cleared
// where there is no alternate screen to leave, then the modes undone.
void prepare_set_up_and_restore(const TerminalModes& modes, const TerminalCapabilities& found) {
    std::array<char, set_up_capacity> set_up{};
    std::size_t set_up_length = 0;
    for (const ModePair& mode : modes) append(set_up, set_up_length, mode.on);
    std::array<char, restore_capacity> restore{};
    std::size_t restore_length = 0;
    append(restore, restore_length, found.plain);
    if (modes[1].on == nullptr) append(restore, restore_length, found.clear_all);
    for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode)
        append(restore, restore_length, mode->off);
    [[maybe_unused]] const bool kept = keep_set_up_and_restore(
        std::span(set_up.data(), set_up_length), std::span(restore.data(), restore_length));
    assert(kept);  // both are no larger than what is kept for them
}

// The game's keys, and the terminal's own: Ctrl-Z hands it to the shell.
std::array<char, screen_columns> keys_line{};

std::string_view keys_line_of(const ConsoleStart& start) {
    constexpr std::string_view own = "   Ctrl-Z suspends";
    if (start.keys_line.empty()) return {};
    const std::size_t length = std::min(start.keys_line.size() + own.size(), keys_line.size());
    const std::size_t game = std::min(start.keys_line.size(), length);
    std::copy_n(start.keys_line.begin(), game, keys_line.begin());
    std::copy_n(own.begin(), length - game, keys_line.begin() + static_cast<std::ptrdiff_t>(game));
    return {keys_line.data(), length};
}

// Hands the terminal's description to the presenter and the key decoder and
// prepares set-up and restore. False when the terminal cannot place its
// cursor.
[[nodiscard]] bool take_capabilities(const ConsoleStart& start) {
    forget_terminfo_strings();
    TerminalCapabilities found = read_presenter_capabilities();
    found.utf8 = utf8_locale();
    // A terminal without colours gets none, whatever COLORTERM says.
    const char* colorterm = colorterm_speaks_for(std::getenv("TERM"), found.colour_count)
                                ? std::getenv("COLORTERM")
                                : nullptr;
    found.exact_colours =
        found.colour_count >= 8 &&
        wants_exact_colours(start.colours, std::getenv("QBD_COLOURS"), colorterm, found.says_24bit);
    if (!cursor_addressable(found)) return false;
    const TerminalModes modes = choose_modes(found, start.fit_window);
    grow_expansion_buffers(found);
    presenter_setup(found, write_frame, keys_line_of(start), start.quit_hint);
    set_up_key_decoder(found.utf8);
    prepare_set_up_and_restore(modes, found);
    return true;
}

/*
 * A size of 0 is one the terminal does not know (some serial consoles and
 * odd pseudo-terminals): then LINES or COLUMNS, then the description, and
 * where those are missing or too small, the game's own. An unknown size is
 * not a small one, so it never puts up the notice.
 */
std::int32_t assumed_size(const char* variable, const char* capability, std::int32_t least) {
    std::int32_t size = 0;
    if (const char* text = std::getenv(variable); text != nullptr) {
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, size);
        if (error != std::errc{} || stop != end) size = 0;
    }
    if (size <= 0) size = terminfo_number(capability);
    return std::max(size, least);
}

void query_size() {
    const winsize size = window_size();
    const std::int32_t width =
        size.ws_col > 0 ? size.ws_col : assumed_size("COLUMNS", "cols", screen_columns);
    const std::int32_t height =
        size.ws_row > 0 ? size.ws_row : assumed_size("LINES", "lines", screen_rows);
    presenter_resize(width, height, size.ws_col > 0 && size.ws_row > 0);
}

[[noreturn]] void end_by_signal(int signal_number);

// The terminal just taken is painted whole, at its size now.
void paint_whole() {
    query_size();
    presenter_forget(false);
}

// Takes the terminal for the game and paints it whole. False, nothing sent,
// when the terminal refuses raw mode.
[[nodiscard]] bool enter_terminal() {
    if (!take_terminal()) return false;
    paint_whole();
    return true;
}

/*
 * After a continue: the terminal taken again is painted whole, since the
 * shell may have used it meanwhile. In the background the game stops again
 * until the shell continues it once more: by fg it is then in the
 * foreground, by bg it stops once more. A terminal that refuses raw mode now
 * is gone: the game ends as at a hang-up.
 */
void take_terminal_back_and_paint() {
    for (;;) {
        switch (take_terminal_back()) {
            case TakenBack::taken:
                paint_whole();
                return;
            case TakenBack::background:
                stop_in_background();
                if (!take_continue()) return;  // not stopped: a later continue tries again
                if (const int ending = ending_signal(); ending != 0) end_by_signal(ending);
                break;
            case TakenBack::refused:
                end_by_signal(SIGHUP);
        }
    }
}

[[noreturn]] void end_by_signal(int signal_number) {
    host_stop();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

void handle_signals() {
    if (const int ending = ending_signal(); ending != 0) end_by_signal(ending);
    bool continued = false;
    if (take_stop()) {
        stop_for_shell();
        continued = true;
    }
    continued = take_continue() || continued;  // also after a stop by something else
    // kill %1 sends its signal, then SIGCONT: the game ends by it without
    // taking anything back.
    if (const int ending = ending_signal(); ending != 0) end_by_signal(ending);
    if (continued) take_terminal_back_and_paint();
    if (take_resize() && terminal_taken()) query_size();
}

// Keys go to the wait in progress, marked unseen while the notice hides the
// game. It reads only while the wait has queue_reserve free places, more than
// one read can bring, so a key always finds room.
void take_key(BiosKey key) {
    static_cast<void>(collect_key(key, presenter_too_small()));
}

std::int64_t ms_since(std::int64_t then_ms) {
    return monotonic_ms() - then_ms;
}

// Room for what one read can bring: every byte a key at most, plus the few
// held ones a timeout lets out.
constexpr std::size_t read_chunk = 256;
constexpr std::size_t queue_reserve = read_chunk + 64;

void read_input() {
    std::array<std::uint8_t, read_chunk> bytes{};
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got > 0) {
        last_input_ms = monotonic_ms();
        decode_keys(std::span(bytes.data(), static_cast<std::size_t>(got)), take_key);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_by_signal(SIGHUP);  // the terminal is gone: end as a hang-up does
    }
}

}  // namespace

}  // namespace console::terminal

namespace console {

using namespace console::terminal;

HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys) {
    begin_collecting(keys);
    handle_signals();
    if (terminal_taken()) present();
    std::int32_t timeout = take_missed_wake() ? 0 : timeout_ms;
    if (key_decoder_pending()) {
        const auto left = static_cast<std::int32_t>(
            std::max<std::int64_t>(0, escape_delay - ms_since(last_input_ms)));
        timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    std::array<pollfd, 2> watched{{{wake_descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
    // Without room the input stays where it is, unread; a background job
    // reads nothing, which would stop it (SIGTTIN).
    const bool room = terminal_taken() && keys.size() >= queue_reserve;
    if (poll(watched.data(), room ? 2 : 1, timeout) > 0) {
        if ((watched[0].revents & POLLIN) != 0) drain_wake();
        if (room && watched[1].revents != 0) read_input();
    }
    if (key_decoder_pending() && ms_since(last_input_ms) >= escape_delay)
        escape_timeout_passed(take_key);
    handle_signals();
    return end_collecting();
}

void host_show_cursor(bool visible) {
    cursor_wanted = visible;
}

void host_say_aside(std::string_view) {}  // the screen is all there is

std::int32_t host_start(std::span<const std::uint8_t, video_bytes> cells, const ConsoleStart& start,
                        const char*& error_text) {
    if (active) return console_started;
    posix::set_host_break_wake(wake_terminal_wait);  // a break wakes the terminal's wait too
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        error_text = "standard input and output must be a terminal";
        return console_missing;
    }
    if (posix::break_handler_refused()) {
        error_text = "cannot watch for breaks";
        return console_unguarded;
    }
    if (const std::int32_t guarded = install_terminal_guard(); guarded != guard_installed) {
        error_text = guard_refusal(guarded);
        return console_unguarded;
    }
    std::setlocale(LC_CTYPE, "");
    tzset();  // the time of day's zone, loaded now rather than in the first delay
    if (const TerminfoLoad load = load_terminfo(); load != TerminfoLoad::loaded) {
        error_text = terminfo_refusal(load);  // with the descriptors still held
        remove_terminal_guard();
        return load == TerminfoLoad::hardcopy ? console_no_screen : console_unknown;
    }
    // From here on, a refusal gives back the description and the guard.
    const auto refuse = [&error_text](const char* why, std::int32_t status) {
        unload_terminfo();
        remove_terminal_guard();
        error_text = why;
        return status;
    };
    if (!save_shell_modes()) return refuse("cannot read the terminal's modes", console_no_screen);
    if (!take_capabilities(start))
        return refuse("this terminal cannot place its cursor", console_unaddressable);
    shown_cells = cells.data();
    cursor_wanted = false;  // enter_terminal hides it
    if (!enter_terminal())
        return refuse("the terminal refuses the modes the game needs", console_no_screen);
    active = true;
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(host_stop) == 0;
    return console_started;
}

void host_stop() {
    if (!active) return;
    active = false;
    // The last frame too: a terminal without an alternate screen keeps it.
    // Not at an ending signal, whose brief time goes to the restore: the
    // terminal may be taking nothing.
    if (ending_signal() == 0 && terminal_taken()) present();
    give_terminal_back();
    unload_terminfo();
    remove_terminal_guard();
}

}  // namespace console
