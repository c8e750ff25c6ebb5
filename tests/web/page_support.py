"""What the web tests share: the built folder served on the loopback address,
headless Chromium, the screen read back from the page's rows (text and
computed colours), keys and touches sent as a player's, and the walk to the
kitten."""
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

sys.path.append(str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from board_walk import (FOUND_TEXT, PROMPT_TEXT, SHOWN_LINES, item_beside,  # noqa: E402, F401
                        moved, on_board, shortest_walk, test_line, title_rows)

SITE = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web/site").resolve()
OUTPUT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else SITE.parent / "page-test").resolve()

VGA = ["000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA", "AA5500", "AAAAAA",
       "555555", "5555FF", "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55", "FFFFFF"]
GREY, WHITE, BLACK = VGA[7], VGA[15], VGA[0]


def built_version():
    """The version the game was built with, from the header CMake writes."""
    header = (SITE.parent / "generated" / "game" / "version.h").read_text()
    return re.search(r'version_text = "([^"]+)"', header).group(1)


TITLE_ROWS = title_rows(built_version(), GREY, WHITE)
LOAD_FAILURE = "Error: Loading NKI file failed"
GAME_OVER = "The game is over."

Cell = collections.namedtuple("Cell", "glyph fg bg")
STEPS = {Keys.ARROW_UP: (0, -1), Keys.ARROW_DOWN: (0, 1),
         Keys.ARROW_LEFT: (-1, 0), Keys.ARROW_RIGHT: (1, 0)}
BACK = {Keys.ARROW_UP: Keys.ARROW_DOWN, Keys.ARROW_DOWN: Keys.ARROW_UP,
        Keys.ARROW_LEFT: Keys.ARROW_RIGHT, Keys.ARROW_RIGHT: Keys.ARROW_LEFT}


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


def serve(folder, port):
    """A static server of folder on the loopback address, once it answers."""
    server = subprocess.Popen(
        ["/usr/bin/python3", "-m", "http.server", str(port), "--bind", "127.0.0.1",
         "-d", str(folder)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with contextlib.suppress(OSError), socket.create_connection(
                ("127.0.0.1", port), timeout=1):
            return server
        time.sleep(0.05)
    server.terminate()
    raise RuntimeError("the static server did not start")


def stop(server):
    server.terminate()
    server.wait()


class PageCase(unittest.TestCase):
    site = SITE  # the folder a class serves

    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="qbd-page-")
        cls.port = free_port()
        cls.server = serve(cls.site, cls.port)
        cls.url = f"http://127.0.0.1:{cls.port}/"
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

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        stop(cls.server)
        shutil.rmtree(cls.files, ignore_errors=True)

    def setUp(self):
        self.load()

    def load(self):
        self.driver.get(self.url)
        self.screen = self.driver.find_element(By.ID, "screen")
        self.wait_for_title()

    def wait_for_title(self):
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
        """The row's text; "" while the page has not built its rows."""
        rows = screen or self.cells()
        return "".join(cell.glyph for cell in rows[row]) if row < len(rows) else ""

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

    def start_playing(self, begin=None):
        """Leaves the title by begin (a key by default); a board on which an
        item looks like the robot (a grey #) is dealt again by starting again."""
        for _ in range(10):
            if begin is None:
                self.screen.send_keys("x")
            else:
                begin()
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
        return moved(spot, STEPS[key])

    @staticmethod
    def on_board(spot):
        return on_board(spot)

    def walk_to(self, screen, wanted):
        """The keys of a shortest walk over free cells to a spot that wanted
        accepts, or None."""
        return shortest_walk(self.robot, lambda spot: screen[spot[1]][spot[0]].glyph, wanted,
                             STEPS)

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

    def touch_items_until_kitten(self, shown=None):
        """Touches items, nearest first; each shows a line of the item file
        until the kitten starts the found sequence. shown, when given, is
        called with each line as the screen shows it."""
        touched = set()
        for _ in range(24):
            screen = self.cells()

            def untouched_item_next_to(spot):
                return item_beside(spot, lambda item: screen[item[1]][item[0]].glyph, STEPS,
                                   touched | {self.robot})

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
            if shown is not None:
                shown(message[:72])
            self.assertEqual(self.cells()[self.robot[1]][self.robot[0]].glyph, "#")
        self.fail("touched every item and met no kitten")

    # Devices, touches and what assistive technology reads, through the
    # DevTools protocol.
    def set_viewport(self, width, height, mobile):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1,
            "mobile": mobile})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
            "enabled": mobile, "maxTouchPoints": 5})

    def touch(self, points):
        """One finger down at the first point, along the others, up at the last."""
        x, y = points[0]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        for x, y in points[1:]:
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": "touchMove", "touchPoints": [{"x": x, "y": y}]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchEnd", "touchPoints": []})

    def centre(self, element):
        box = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height];",
            element)
        return box[0] + box[2] / 2, box[1] + box[3] / 2

    def tap(self, element):
        self.touch([self.centre(element)])

    def swipe(self, dx, dy):
        x, y = self.centre(self.screen)
        self.touch([(x + dx * i / 4, y + dy * i / 4) for i in range(5)])

    def accessibility_tree(self):
        return self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

    def accessible_nodes(self, element_id):
        """The nodes of the accessibility tree under the element, itself first."""
        document = self.driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})
        found = self.driver.execute_cdp_cmd("DOM.querySelector", {
            "nodeId": document["root"]["nodeId"], "selector": "#" + element_id})
        backend = self.driver.execute_cdp_cmd("DOM.describeNode", {
            "nodeId": found["nodeId"]})["node"]["backendNodeId"]
        nodes = self.accessibility_tree()
        by_id = {node["nodeId"]: node for node in nodes}
        top = next(node for node in nodes if node.get("backendDOMNodeId") == backend)
        found_nodes, todo = [], [top]
        while todo:
            node = todo.pop(0)
            found_nodes.append(node)
            todo += [by_id[child] for child in node.get("childIds", []) if child in by_id]
        return found_nodes

    def accessible_text(self, element_id):
        """The text the accessibility tree holds under the element."""
        return "".join(node.get("name", {}).get("value", "")
                       for node in self.accessible_nodes(element_id)
                       if node.get("role", {}).get("value") == "StaticText")
