#!/usr/bin/python3
"""The web edition as a player meets it: the built folder served on the
loopback address, the page in headless Chromium, the screen read back from the
page's rows (text and computed colours) and keys sent as a player's.

Usage: page_test.py SITE_DIR [OUTPUT_DIR] (screenshots go to OUTPUT_DIR)."""

import collections
import contextlib
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web/site").resolve()
OUTPUT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else SITE.parent / "page-test").resolve()

VGA = ["000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA", "AA5500", "AAAAAA",
       "555555", "5555FF", "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55", "FFFFFF"]
GREY, WHITE, BLACK = VGA[7], VGA[15], VGA[0]

TITLE_ROWS = {
    0: ("quillbarrowdance, v. 1.1.200", GREY),
    1: ("(c) 2026 by the quillbarrowdance developers.", GREY),
    2: ("Free software about one robot searching for one kitten: share it, change it.", GREY),
    4: ("In this game, you are robot (#). Your job is to find kitten. This task", WHITE),
    5: ("is complicated by the existence of various things which are not kitten.", WHITE),
    6: ("Robot must touch items to determine if they are kitten or not. The game", WHITE),
    7: ("ends when quillbarrowdance. Alternatively, you may end the game by", WHITE),
    8: ("hitting the q key or a good old-fashioned Ctrl-C.", WHITE),
    10: ("See the documentation for more information.", WHITE),
    12: ("Press any key to start.", GREY),
}
FOUND_TEXT = "You found kitten! Way to go, robot!"
PROMPT_TEXT = "Do you want to play again? (Y/N)"
LOAD_FAILURE = "Error: Loading NKI file failed"
GAME_OVER = "The game is over."

Cell = collections.namedtuple("Cell", "glyph fg bg")
STEPS = {Keys.ARROW_UP: (0, -1), Keys.ARROW_DOWN: (0, 1),
         Keys.ARROW_LEFT: (-1, 0), Keys.ARROW_RIGHT: (1, 0)}
BACK = {Keys.ARROW_UP: Keys.ARROW_DOWN, Keys.ARROW_DOWN: Keys.ARROW_UP,
        Keys.ARROW_LEFT: Keys.ARROW_RIGHT, Keys.ARROW_RIGHT: Keys.ARROW_LEFT}


def test_line(i):
    """Line i of the test item file: distinct, many longer than an entry."""
    if i > 200:
        return f"line {i} is past the 200th and never shown"
    line = f"test description {i} "
    return line + chr(ord("a") + i % 26) * max(0, 40 + i % 50 - len(line))


SHOWN_LINES = {test_line(i)[:72].ljust(72) for i in range(1, 201)}

READ_SCREEN = """
return Array.from(document.querySelectorAll('#screen > div'), row =>
    Array.from(row.children, span => {
        const style = getComputedStyle(span);
        return [span.textContent, style.color, style.backgroundColor];
    }));
"""

# Marks each row's spans, to tell afterwards which rows the page rebuilt.
MARK_ROWS = """
for (const row of document.querySelectorAll('#screen > div'))
    for (const span of row.children) span.qbdMark = true;
"""
MARKED_ROWS = """
return Array.from(document.querySelectorAll('#screen > div'),
                  row => Array.from(row.children).every(span => span.qbdMark === true));
"""


def hex_of(css):
    return "".join(f"{int(v):02X}" for v in re.findall(r"\d+", css)[:3])


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="qbd-page-")
        port = free_port()
        cls.server = subprocess.Popen(
            ["/usr/bin/python3", "-m", "http.server", str(port), "--bind", "127.0.0.1",
             "-d", str(SITE)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.url = f"http://127.0.0.1:{port}/"
        options = webdriver.ChromeOptions()
        for flag in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=1000,700",
                     "--user-data-dir=" + os.path.join(cls.files, "profile")]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        OUTPUT.mkdir(parents=True, exist_ok=True)
        cls.wait_for_server()

    @classmethod
    def wait_for_server(cls):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with contextlib.suppress(OSError), socket.create_connection(
                    ("127.0.0.1", int(cls.url.rsplit(":", 1)[1].strip("/"))), timeout=1):
                return
            time.sleep(0.05)
        raise RuntimeError("the static server did not start")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.terminate()
        cls.server.wait()
        shutil.rmtree(cls.files, ignore_errors=True)

    def setUp(self):
        self.driver.get(self.url)
        self.screen = self.driver.find_element(By.ID, "screen")
        self.wait_for(lambda: self.row_text(12).startswith("Press any key to start."))

    def tearDown(self):
        self.assertEqual(self.driver.get_log("browser"), [], "the browser's console stays quiet")

    # What the page shows.
    def cells(self):
        rows = []
        for spans in self.driver.execute_script(READ_SCREEN):
            row = []
            for text, fg, bg in spans:
                row += [Cell(glyph, hex_of(fg), hex_of(bg)) for glyph in text]
            rows.append(row)
        return rows

    def row_text(self, row, screen=None):
        return "".join(cell.glyph for cell in (screen or self.cells())[row])

    def notice(self):
        return self.driver.find_element(By.ID, "notice").text

    def wait_for(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > deadline:
                self.fail("waited in vain; the screen:\n" +
                          "\n".join(self.row_text(r) for r in range(25)) +
                          "\nnotice: " + self.notice())
            time.sleep(0.02)

    def save(self, name):
        self.driver.save_screenshot(str(OUTPUT / name))

    # Item files.
    def item_file(self, name, lines):
        path = os.path.join(self.files, name)
        with open(path, "wb") as file:
            file.write(b"".join(line.encode() + b"\r\n" for line in lines))
        return path

    def choose_items(self, path):
        self.driver.find_element(By.ID, "picker").send_keys(path)

    def play_with_test_items(self):
        self.choose_items(self.item_file("test.nki", [test_line(i) for i in range(1, 221)]))
        self.wait_for(lambda: self.row_text(12).startswith("Press any key to start."))

    # The board.
    def board_shown(self):
        return self.row_text(2) == "-" * 80

    def start_playing(self):
        """Leaves the title; a board on which an item looks like the robot (a
        grey #) is dealt again by starting again."""
        for _ in range(10):
            self.screen.send_keys("x")
            self.wait_for(self.board_shown)
            screen = self.cells()
            robots = [(c, r) for r in range(3, 25) for c in range(80)
                      if screen[r][c] == Cell("#", GREY, BLACK)]
            if len(robots) == 1:
                self.robot = robots[0]
                return screen
            self.screen.send_keys("q")
            self.wait_for(lambda: self.notice() == GAME_OVER)
            self.driver.find_element(By.ID, "again").click()
            self.wait_for(lambda: self.row_text(12).startswith("Press any key to start."))
        self.fail("no board without a grey # item in ten games")

    @staticmethod
    def moved(spot, key):
        return spot[0] + STEPS[key][0], spot[1] + STEPS[key][1]

    @staticmethod
    def on_board(spot):
        return 0 <= spot[0] < 80 and 3 <= spot[1] < 25

    def walk_to(self, screen, wanted):
        """The keys of a shortest walk over free cells to a spot that wanted
        accepts, or None."""
        paths = {self.robot: []}
        queue = collections.deque([self.robot])
        while queue:
            spot = queue.popleft()
            if wanted(spot):
                return paths[spot]
            for key in STEPS:
                step = self.moved(spot, key)
                if (self.on_board(step) and step not in paths
                        and screen[step[1]][step[0]].glyph == " "):
                    paths[step] = paths[spot] + [key]
                    queue.append(step)
        return None

    def send_walk(self, keys):
        for key in keys:
            self.robot = self.moved(self.robot, key)
        if keys:
            self.screen.send_keys(*keys)
        self.wait_for(lambda: self.cells()[self.robot[1]][self.robot[0]].glyph == "#")

    def blank_message_line(self, screen):
        """A touch shows by what it paints on the message line, so the line
        must not still show an earlier description: a step off and back."""
        if self.row_text(1, screen)[:72].strip() == "":
            return
        for key in STEPS:
            away = self.moved(self.robot, key)
            if self.on_board(away) and screen[away[1]][away[0]].glyph == " ":
                self.send_walk([key, BACK[key]])
                self.wait_for(lambda: self.row_text(1)[:72].strip() == "")
                return
        self.fail("the robot is walled in by items")

    def touch_items_until_kitten(self):
        """Touches items, nearest first; each shows a line of the item file
        until the kitten starts the found sequence."""
        touched = set()
        for _ in range(24):
            screen = self.cells()

            def untouched_item_next_to(spot):
                for key in STEPS:
                    item = self.moved(spot, key)
                    if (self.on_board(item) and item not in touched and item != self.robot
                            and screen[item[1]][item[0]].glyph != " "):
                        return key
                return None

            path = self.walk_to(screen, lambda spot: untouched_item_next_to(spot) is not None)
            self.assertIsNotNone(path, "an untouched item can be reached")
            self.send_walk(path)
            # Read afresh: where the robot stood before the walk is empty now.
            screen = self.cells()
            self.blank_message_line(screen)
            key = untouched_item_next_to(self.robot)
            touched.add(self.moved(self.robot, key))
            self.screen.send_keys(key)
            self.wait_for(lambda: self.row_text(1).strip() != "")
            message = self.row_text(1)
            if not message.startswith("test "):
                return
            self.assertIn(message[:72], SHOWN_LINES)
            self.assertEqual(self.cells()[self.robot[1]][self.robot[0]].glyph, "#")
        self.fail("touched every item and met no kitten")

    def test_title_shows_cell_for_cell(self):
        screen = self.cells()
        for row in range(25):
            text, colour = TITLE_ROWS.get(row, ("", GREY))
            expected = [Cell(glyph, colour, BLACK) for glyph in text]
            expected += [Cell(" ", GREY, BLACK)] * (80 - len(text))
            with self.subTest(row=row):
                self.assertEqual(screen[row], expected)

    def test_a_key_starts_the_game_and_a_step_moves_the_robot(self):
        screen = self.start_playing()
        self.assertEqual(self.row_text(0, screen)[:28], TITLE_ROWS[0][0])
        items = sum(1 for r in range(3, 25) for c in range(80) if screen[r][c].glyph != " ")
        self.assertEqual(items, 25, "24 items and the robot")
        self.save("board.png")
        for key in STEPS:
            step = self.moved(self.robot, key)
            if self.on_board(step) and screen[step[1]][step[0]].glyph == " ":
                before = self.robot
                self.blank_message_line(screen)
                self.driver.execute_script(MARK_ROWS)
                self.send_walk([key])
                after = self.cells()
                self.assertEqual(after[before[1]][before[0]].glyph, " ")
                self.assertEqual(after[self.robot[1]][self.robot[0]], Cell("#", GREY, BLACK))
                rebuilt = {r for r, kept in enumerate(self.driver.execute_script(MARKED_ROWS))
                           if not kept}
                self.assertEqual(rebuilt, {before[1], self.robot[1]}, "only the rows that changed")
                return
        self.fail("the robot is walled in by items")

    def test_q_ends_the_game_and_it_starts_again_without_a_reload(self):
        self.start_playing()
        self.screen.send_keys("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        self.assertTrue(all(self.row_text(r).strip() == "" for r in range(25)))
        marker = self.driver.execute_script("return window.qbdSamePage = 'still here'")
        self.driver.find_element(By.ID, "again").click()
        self.wait_for(lambda: self.row_text(12).startswith("Press any key to start."))
        self.assertEqual(self.notice(), "")
        self.assertEqual(self.driver.execute_script("return window.qbdSamePage"), marker)
        self.start_playing()

    def test_keys_the_game_uses_stay_from_the_browser(self):
        self.start_playing()
        dispatch = """
            const event = new KeyboardEvent('keydown', {code: arguments[0], key: arguments[1],
                ctrlKey: arguments[2], bubbles: true, cancelable: true});
            arguments[3].dispatchEvent(event);
            return event.defaultPrevented;"""
        for code, key, ctrl, taken in [("ArrowUp", "ArrowUp", False, True),
                                       ("Space", " ", False, True),
                                       ("KeyL", "l", True, False),
                                       ("F5", "F5", False, False),
                                       ("KeyC", "c", True, True)]:
            with self.subTest(code=code, ctrl=ctrl):
                self.assertEqual(self.driver.execute_script(dispatch, code, key, ctrl,
                                                            self.screen), taken)
        self.wait_for(lambda: self.notice() == GAME_OVER)  # Ctrl-C quits

    def test_ctrl_c_ends_the_game(self):
        self.start_playing()
        self.screen.send_keys(Keys.CONTROL + "c")
        self.wait_for(lambda: self.notice() == GAME_OVER)

    def test_touches_show_lines_of_the_chosen_file_until_the_kitten_then_n(self):
        self.play_with_test_items()
        self.start_playing()
        self.touch_items_until_kitten()
        self.wait_for(lambda: self.row_text(1).startswith(FOUND_TEXT))
        self.save("found.png")
        self.wait_for(lambda: self.row_text(0).startswith(PROMPT_TEXT))
        self.save("prompt.png")
        self.screen.send_keys("n")
        self.wait_for(lambda: self.notice() == GAME_OVER)

    def test_a_broken_item_file_shows_the_load_failure(self):
        self.choose_items(self.item_file("short.nki", [test_line(i) for i in range(1, 11)]))
        self.wait_for(lambda: self.notice() == LOAD_FAILURE)
        self.assertEqual(self.driver.find_element(By.ID, "screen").text.strip(), "")
        self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
