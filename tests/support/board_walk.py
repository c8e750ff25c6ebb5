"""What the end-to-end tests of every edition share about the game as a
player sees it: the title's texts, the found sequence's texts, the test item
file, and the walk over the board (a spot is (column, row); a step is a key
of the edition's own with its (dx, dy))."""

import collections

FOUND_TEXT = "You found kitten! Way to go, robot!"
PROMPT_TEXT = "Do you want to play again? (Y/N)"

# The title's rows below the version line: text, and whether it is white
# (the rest are grey).
TITLE_TEXTS = {
    1: ("(c) 2026 by the quillbarrowdance developers.", False),
    2: ("Free software about one robot searching for one kitten: share it, change it.", False),
    4: ("In this game, you are robot (#). Your job is to find kitten. This task", True),
    5: ("is complicated by the existence of various things which are not kitten.", True),
    6: ("Robot must touch items to determine if they are kitten or not. The game", True),
    7: ("ends when quillbarrowdance. Alternatively, you may end the game by", True),
    8: ("hitting the q key or a good old-fashioned Ctrl-C.", True),
    10: ("See the documentation for more information.", True),
    12: ("Press any key to start.", False),
}


def title_rows(version, grey, white):
    """The title's rows as {row: (text, colour)} in the edition's colours."""
    rows = {0: ("quillbarrowdance, v. " + version, grey)}
    rows.update({row: (text, white if bright else grey)
                 for row, (text, bright) in TITLE_TEXTS.items()})
    return rows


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
