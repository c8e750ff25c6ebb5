#include "console/unix/terminal_hold.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "console/unix/terminal_guard.h"

namespace console::terminal {

namespace {

termios saved_modes{};
bool taken = false;

// Keypad transmit mode, the alternate screen, the cursor hidden, and the
// rest set-up chose.
std::array<char, set_up_capacity> set_up_bytes{};
std::size_t set_up_length = 0;

// Raw mode: no echo, no line editing, flow control off (Ctrl-S and Ctrl-Q
// are keys), no output processing. Of the signal keys only the suspend key
// stays, as in vim and less: it stops the game through SIGTSTP; Ctrl-C and
// Ctrl-\ are keys. Input already typed stays, also when the game stops.
// False when the terminal refuses the modes.
[[nodiscard]] bool enter_raw_mode() {
    termios raw = saved_modes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    raw.c_cc[VDSUSP] = _POSIX_VDISABLE;  // BSD's delayed suspend would take Ctrl-Y
#endif
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0;
}

}  // namespace

bool save_shell_modes() {
    return tcgetattr(STDIN_FILENO, &saved_modes) == 0;
}

bool keep_set_up_and_restore(std::span<const char> set_up, std::span<const char> restore) {
    if (set_up.size() > set_up_bytes.size() || !set_terminal_restore(restore, saved_modes))
        return false;
    std::copy(set_up.begin(), set_up.end(), set_up_bytes.begin());
    set_up_length = set_up.size();
    return true;
}

bool take_terminal() {
    if (!enter_raw_mode()) return false;
    write_to_terminal(set_up_bytes.data(), set_up_length);
    arm_terminal_restore();
    taken = true;
    return true;
}

void give_terminal_back() {
    if (taken) restore_terminal();
    taken = false;
}

bool terminal_taken() {
    return taken;
}

void stop_for_shell() {
    give_terminal_back();
    struct sigaction stop_action {};
    struct sigaction ours {};
    stop_action.sa_handler = SIG_DFL;
    sigemptyset(&stop_action.sa_mask);
    sigaction(SIGTSTP, &stop_action, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

void stop_in_background() {
    kill(0, SIGTTOU);
}

TakenBack take_terminal_back() {
    if (terminal_in_background()) {
        taken = false;  // the shell has put its own modes back
        return TakenBack::background;
    }
    return take_terminal() ? TakenBack::taken : TakenBack::refused;
}

}  // namespace console::terminal
