"""One driver for the editions that play in a window or a page: the game
played as a player plays it, whatever shows it, for the tests and the
benchmarks alike.

A harness starts one edition and gives the driver three things; everything
else (waiting for a screen, the walk over the board, touching items until
the kitten) is the driver's, written once here:

    screen()        the screen as it is now: a Screen of Cells (glyph, fg, bg)
    keys(*keys)     keys typed as a player types them, in the harness's names
    STEPS           {key: (dx, dy)}: the harness's own four arrow keys

and, as class attributes, ROBOT (the robot's cell in the harness's colours),
ANY_KEY (a key that leaves the title) and WAIT (seconds for one screen state).

The harnesses: Tmux (below, a terminal edition in a tmux pane), Page
(tests/web/chromium.py, the web edition in headless Chromium, also what
bench/web-figures drives), DosBox (tests/dos/dosbox.py, the MS-DOS edition
in DOSBox under Xvfb, also what bench/dos-figures drives), Qemu
(tests/bare_pc/qemu.py, the bare PC edition booted in QEMU) and Ovmf
(tests/uefi/ovmf.py, the UEFI edition booted in QEMU with OVMF, its screen
read from the serial line through a VT parser).

A new harness (another emulator, say) is one subclass of Harness: start
the machine in __init__, give screen(), keys(), STEPS, ROBOT and ANY_KEY,
stop it in close(). The board walker and wait_for() then work on it as they
are; describe() may add what the harness
knows beside the screen to a failure's message, and robot_among() may tell
the robot from an item that looks like it another way."""

import collections
import os
import re
import subprocess
import time

from screen_texts import (BOARD_TOP_ROW, COLUMNS, DESCRIPTION_COLUMNS, FOUND_TEXT,  # noqa: F401
                          MESSAGE_ROW, PROMPT_TEXT, ROWS, SEPARATOR_ROW, START_PROMPT,
                          START_PROMPT_ROW, TITLE_LINE, TITLE_ROW, title_rows)

# fg None: a blank whose foreground the harness cannot see.
Cell = collections.namedtuple("Cell", "glyph fg bg")

# The PC's colours by number.
BLACK, GREY, WHITE, LIGHT_RED = 0, 7, 15, 12


def test_line(i):
    """Line i of the test item file: distinct, many longer than an entry."""
    if i > 200:
        return f"line {i} is past the 200th and never shown"
    line = f"test description {i} "
    return line + chr(ord("a") + i % 26) * max(0, 40 + i % 50 - len(line))


# What the message line may show of a touched item (its first 72 columns).
SHOWN_LINES = {test_line(i)[:DESCRIPTION_COLUMNS].ljust(DESCRIPTION_COLUMNS)
               for i in range(1, 201)}


def wait_until(predicate, timeout, what):
    """predicate()'s first true value within timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s in vain for {what}")
        time.sleep(0.02)


class Screen(list):
    """The rows of one screen, each a list of Cells: screen[row][column], or
    screen[(column, row)] for the cell of a spot."""

    written = None  # when the screen looked so (time.time()), where a harness knows it

    def __getitem__(self, key):
        if isinstance(key, tuple):
            return list.__getitem__(self, key[1])[key[0]]
        return list.__getitem__(self, key)

    @property
    def rows(self):
        return self

    def text(self, row):
        """The row's text; "" for a row the screen does not have (yet)."""
        return "".join(cell.glyph for cell in self[row]) if row < len(self) else ""

    def dump(self):
        return "\n".join(self.text(r) for r in range(ROWS))


# The board: a spot is (column, row) on the screen; a step is (dx, dy).
def moved(spot, step):
    return spot[0] + step[0], spot[1] + step[1]


def on_board(spot):
    return 0 <= spot[0] < COLUMNS and BOARD_TOP_ROW <= spot[1] < ROWS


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


def board_shown(screen):
    return screen.text(SEPARATOR_ROW) == "-" * COLUMNS


def new_board_shown(screen):
    """A board, with the title above it and nothing yet on the message line."""
    return (board_shown(screen) and screen.text(MESSAGE_ROW).strip() == ""
            and screen.text(TITLE_ROW).startswith(TITLE_LINE))


def title_shown(screen):
    return screen.text(START_PROMPT_ROW).startswith(START_PROMPT)


class Harness:
    """One edition as a player meets it; see the module's text for what a
    harness gives. The rest is the driver: waits and the board walker."""

    STEPS = {}  # key: (dx, dy)
    ROBOT = None  # the robot's Cell
    ANY_KEY = "x"
    WAIT = 10

    robot = None  # the robot's spot while a game is played

    # What a harness gives.
    def screen(self):
        raise NotImplementedError

    def keys(self, *keys):
        raise NotImplementedError

    def describe(self):
        """What a failed wait shows beside the screen."""
        return ""

    def close(self):
        pass

    # Waits.
    def wait_for(self, predicate, what="the screen", timeout=None):
        """The first screen that predicate accepts, within timeout seconds."""
        last = [None]

        def check():
            last[0] = self.screen()
            return last[0] if predicate(last[0]) else None

        try:
            return wait_until(check, self.WAIT if timeout is None else timeout, what)
        except AssertionError as failure:
            shown = last[0].dump() if last[0] is not None else "(none)"
            raise AssertionError(f"{failure}; the screen:\n{shown}{self.describe()}") from None

    def wait_for_title(self):
        return self.wait_for(title_shown, "the title")

    # The board walker.
    def step_of(self, key):
        return self.STEPS[key]

    def back_of(self, key):
        dx, dy = self.STEPS[key]
        return next(k for k, step in self.STEPS.items() if step == (-dx, -dy))

    def moved(self, spot, key):
        return moved(spot, self.STEPS[key])

    @staticmethod
    def on_board(spot):
        return on_board(spot)

    def robots_on(self, screen):
        return [(c, r) for r in range(BOARD_TOP_ROW, ROWS) for c in range(COLUMNS)
                if screen[(c, r)] == self.ROBOT]

    def start_playing(self, begin=None):
        """Leaves the title (or the prompt) by begin, a key or a callable (by
        default ANY_KEY), and returns the new board with the robot found."""
        for _ in range(10):
            if callable(begin):
                begin()
            else:
                self.keys(self.ANY_KEY if begin is None else begin)
            screen = self.wait_for(new_board_shown, "a new board")
            robots = self.robots_on(screen)
            if len(robots) == 1:
                self.robot = robots[0]
                return screen
            screen = self.robot_among(screen, robots)
            if screen is not None:
                return screen
        raise AssertionError("no board on which the robot could be told from the items")

    def robot_among(self, screen, robots):
        """An item looks like the robot: the one that leaves a blank on a step
        is the robot. Returns the screen after, with robot set, or None to
        have start_playing begin again."""
        for key in self.STEPS:
            self.keys(key)
            try:
                after = self.wait_for(lambda s: s.rows != screen.rows, "a change", timeout=3)
            except AssertionError:
                continue  # the edge
            left = [spot for spot in robots if after[spot].glyph == " "]
            if left:
                self.robot = self.moved(left[0], key)
                return after
            screen = after
        raise AssertionError("the robot is walled in by items that look like it")

    def walk_to(self, screen, wanted):
        """The keys of a shortest walk over free cells to a spot that wanted
        accepts, or None."""
        return shortest_walk(self.robot, lambda spot: screen[spot].glyph, wanted, self.STEPS)

    def send_walk(self, keys):
        """The robot walked by keys; the screen once it stands at the end."""
        for key in keys:
            self.robot = self.moved(self.robot, key)
        if keys:
            self.keys(*keys)
        return self.wait_for(lambda s: s[self.robot] == self.ROBOT, "the walk's end")

    def blank_message_line(self, screen):
        """A touch shows by what it paints on the message line: a step off
        and back blanks what an earlier one left there."""
        if screen.text(MESSAGE_ROW)[:DESCRIPTION_COLUMNS].strip() == "":
            return screen
        for key in self.STEPS:
            away = self.moved(self.robot, key)
            if self.on_board(away) and screen[away].glyph == " ":
                self.send_walk([key, self.back_of(key)])
                return self.wait_for(
                    lambda s: s.text(MESSAGE_ROW)[:DESCRIPTION_COLUMNS].strip() == "",
                    "a blank message line")
        raise AssertionError("the robot is walled in by items")

    def touch_items_until_kitten(self, shown=None):
        """Touches items, nearest first; each shows a line of the item file,
        until the kitten starts the found sequence. shown, when given, is
        called with each line as the screen shows it. Returns the time the
        kitten's touch was sent (time.time())."""
        touched = set()
        for _ in range(24):
            screen = self.screen()

            def untouched_item_next_to(spot):
                return item_beside(spot, lambda item: screen[item].glyph, self.STEPS,
                                   touched | {self.robot})

            path = self.walk_to(screen, lambda spot: untouched_item_next_to(spot) is not None)
            if path is None:
                raise AssertionError("no untouched item can be reached")
            # Read afresh: where the robot stood before the walk is empty now.
            screen = self.blank_message_line(self.send_walk(path))
            key = untouched_item_next_to(self.robot)
            touched.add(self.moved(self.robot, key))
            sent = time.time()
            self.keys(key)
            after = self.wait_for(lambda s: s.text(MESSAGE_ROW).strip() != "",
                                  "the touch's message")
            message = after.text(MESSAGE_ROW)
            if not message.startswith("test "):
                return sent
            if message[:DESCRIPTION_COLUMNS] not in SHOWN_LINES:
                raise AssertionError(f"{message!r} is no line of the item file")
            if shown is not None:
                shown(message[:DESCRIPTION_COLUMNS])
            if after[self.robot] != self.ROBOT:
                raise AssertionError(f"the robot left its cell: {after[self.robot]}")
        raise AssertionError("touched every item and met no kitten")


class HarnessPlayer:
    """What a test case that plays through a harness (its harness property)
    hands on to it: the robot, the start and the walks over the board."""

    harness = None

    @property
    def robot(self):
        return self.harness.robot

    @robot.setter
    def robot(self, spot):
        self.harness.robot = spot

    def start_playing(self, begin=None):
        """Leaves the title (or the prompt) by begin, a key by default; see
        Harness.start_playing."""
        return self.harness.start_playing(begin)

    def moved(self, spot, key):
        return self.harness.moved(spot, key)

    @staticmethod
    def on_board(spot):
        return on_board(spot)

    def walk_to(self, screen, wanted):
        return self.harness.walk_to(screen, wanted)

    def send_walk(self, keys):
        return self.harness.send_walk(keys)

    def blank_message_line(self, screen):
        return self.harness.blank_message_line(screen)

    def touch_items_until_kitten(self, shown=None):
        """Touches items until the kitten; the time its touch was sent."""
        return self.harness.touch_items_until_kitten(shown)


def parse_sgr_rows(lines):
    """The rows of tmux's capture-pane -e as a Screen: characters with the
    PC colours SGR gave them; a colour holds on into the following rows
    until changed."""
    ansi_to_vga = [0, 4, 2, 6, 1, 5, 3, 7]
    fg, bg, rows = GREY, BLACK, Screen()
    for line in lines:
        row = []
        for sgr, glyph in re.findall(r"\x1b\[([0-9;]*)m|(.)", line):
            if glyph:
                row.append(Cell(glyph, fg, bg))
                continue
            codes = [int(c) for c in sgr.split(";") if c] or [0]
            while codes:
                code = codes.pop(0)
                if code == 0:
                    fg, bg = GREY, BLACK
                elif 30 <= code <= 37:
                    fg = ansi_to_vga[code - 30]
                elif 90 <= code <= 97:
                    fg = ansi_to_vga[code - 90] + 8
                elif 40 <= code <= 47:
                    bg = ansi_to_vga[code - 40]
                elif code in (38, 48) and codes[:1] == [5]:
                    n, codes = codes[1], codes[2:]
                    colour = ansi_to_vga[n % 8] + (8 if n >= 8 else 0)
                    fg, bg = (colour, bg) if code == 38 else (fg, colour)
        rows.append(row + [Cell(" ", fg, bg)] * (COLUMNS - len(row)))
    return rows


class Tmux(Harness):
    """A terminal edition in an 80x25 tmux pane of a tmux server of its own:
    the screen from capture-pane -e in the PC's colours, keys by send-keys
    (tmux's key names)."""

    STEPS = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
    ROBOT = Cell("#", GREY, BLACK)
    WAIT = 60

    count = 0

    def __init__(self, command, folder, environment=()):
        Tmux.count += 1
        self.socket = f"qbd-driver-{os.getpid()}-{Tmux.count}"
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d",
                        "-x", str(COLUMNS), "-y", str(ROWS), "-c", str(folder),
                        *(["env", *environment] if environment else []), *command], check=True)

    def screen(self):
        text = subprocess.run(["tmux", "-L", self.socket, "capture-pane", "-p", "-e"],
                              capture_output=True, text=True).stdout
        return parse_sgr_rows((text.split("\n") + [""] * ROWS)[:ROWS])

    def keys(self, *keys):
        subprocess.run(["tmux", "-L", self.socket, "send-keys", *keys], check=True)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
