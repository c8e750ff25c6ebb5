// What ncurses sends for a screen of cells, for presenter_bench to set the
// game's bytes against: the 4000 bytes of FILE (character and attribute of
// each cell, as video memory holds them) painted on TERM in the terminal the
// program runs in. ncurses starts and its first refresh goes out, a pause,
// then the screen cleared and the cells in one refresh (PC colours as colour
// pairs where the terminal has colours, the bright half as bold), a pause,
// and the end.
//
//   ncurses_title TERM FILE
#include <curses.h>

#include <array>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::array<unsigned char, 4000> video{};
    std::FILE* file = std::fopen(argv[2], "rb");
    if (file == nullptr || std::fread(video.data(), 1, video.size(), file) != video.size())
        return 1;
    std::fclose(file);
    SCREEN* screen = newterm(argv[1], stdout, stdin);
    if (screen == nullptr) return 1;
    const bool colours = has_colors();
    if (colours) start_color();
    refresh();
    napms(300);
    clear();
    constexpr std::array<short, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to the terminal's
    for (int cell = 0; cell < 2000; ++cell) {
        const int character = video[static_cast<std::size_t>(2 * cell)];
        const int attribute = video[static_cast<std::size_t>(2 * cell + 1)];
        chtype shown = static_cast<chtype>(character >= 32 && character < 127 ? character : ' ');
        if ((attribute & 8) != 0) shown |= A_BOLD;
        if (colours) {
            const int pair = 1 + (attribute & 0x77);
            init_pair(static_cast<short>(pair), ansi[static_cast<std::size_t>(attribute & 7)],
                      ansi[static_cast<std::size_t>((attribute >> 4) & 7)]);
            shown |= static_cast<chtype>(COLOR_PAIR(pair));
        }
        mvaddch(cell / 80, cell % 80, shown);
    }
    refresh();
    napms(300);
    endwin();
    delscreen(screen);
    return 0;
}
