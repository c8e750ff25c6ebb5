"""What the end-to-end tests of every edition share about the game as a
player sees it: the title's texts and the found sequence's texts (from
screen_texts), the test item file, and the walk over the board (a spot is
(column, row); a step is a key of the edition's own with its (dx, dy))."""

import collections

from screen_texts import FOUND_TEXT, PROMPT_TEXT, title_rows  # noqa: F401


def test_line(i):
    """Line i of the test item file: distinct, many longer than an entry."""
    if i > 200:
        return f"line {i} is past the 200th and never shown"
    line = f"test description {i} "
    return line + chr(ord("a") + i % 26) * max(0, 40 + i % 50 - len(line))


# What the message line may show of a touched item (its first 72 columns).
SHOWN_LINES = {test_line(i)[:72].ljust(72) for i in range(1, 201)}


def moved(spot, step):
    return spot[0] + step[0], spot[1] + step[1]


def on_board(spot):
    return 0 <= spot[0] < 80 and 3 <= spot[1] < 25


def shortest_walk(start, glyph, wanted, steps):
    """The keys of a shortest walk from start over free cells (glyph(spot)
    is a blank) to a spot that wanted accepts, or None."""
    paths = {start: []}
    queue = collections.deque([start])
    while queue:
        spot = queue.popleft()
        if wanted(spot):
            return paths[spot]
        for key, step in steps.items():
            next_spot = moved(spot, step)
            if on_board(next_spot) and next_spot not in paths and glyph(next_spot) == " ":
                paths[next_spot] = paths[spot] + [key]
                queue.append(next_spot)
    return None


def item_beside(spot, glyph, steps, passed_over=()):
    """The key of a step from spot onto an item not in passed_over, or None."""
    for key, step in steps.items():
        item = moved(spot, step)
        if on_board(item) and item not in passed_over and glyph(item) != " ":
            return key
    return None
