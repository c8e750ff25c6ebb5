// The found sequence as an ncurses program would play it, for session_bench
// to set the game's wake-ups and CPU against: it shows "ready" on the last
// row and waits for a key; then four frames of the animation a second apart,
// each shown and slept through with napms, the found message and the hearts,
// another second, and the prompt. Any key then ends it.
//
//   ncurses_found FOUND_TEXT PROMPT_TEXT
#include <curses.h>

namespace {

constexpr int message_row = 1;
constexpr int animation_column = 72;  // columns 72..79 of the message row

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (newterm(nullptr, stdout, stdin) == nullptr) return 1;
    cbreak();
    noecho();
    curs_set(0);
    mvaddstr(24, 0, "ready");
    refresh();
    getch();
    for (int frame = 1; frame <= 4; ++frame) {
        mvaddstr(message_row, animation_column, "        ");
        mvaddch(message_row, animation_column + frame - 1, '#');
        mvaddch(message_row, 80 - frame, 'k');
        refresh();
        napms(1000);
    }
    mvaddstr(0, 75, "**");  // the hearts, in the narrow library's characters
    mvaddstr(message_row, 0, argv[1]);
    refresh();
    napms(1000);
    mvaddstr(0, 0, argv[2]);
    refresh();
    getch();
    endwin();
    return 0;
}
