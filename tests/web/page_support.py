"""What the web tests share: the built folder served on the loopback address,
headless Chromium and the page's harness (chromium.py), keys and touches
sent as a player's, and the walk to the kitten (the driver's,
tests/support/edition_driver.py)."""
import os
import pathlib
import re
import shutil
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from chromium import (BLACK, GAME_OVER, GREY, VGA, WHITE, Page, free_port,  # noqa: F401
                      serve, start_chromium, stop)

sys.path.append(str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from edition_driver import (FOUND_TEXT, PROMPT_TEXT, SHOWN_LINES, START_PROMPT,  # noqa: E402,F401
                            START_PROMPT_ROW, Cell, HarnessPlayer, moved, on_board, test_line,
                            title_rows, wait_until)

SITE = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web/site").resolve()
OUTPUT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else SITE.parent / "page-test").resolve()


def built_version():
    """The version the game was built with, from the header CMake writes."""
    header = (SITE.parent / "generated" / "game" / "version.h").read_text()
    return re.search(r'version_text = "([^"]+)"', header).group(1)


TITLE_ROWS = title_rows(built_version(), VGA)
LOAD_FAILURE = "Error: Loading NKI file failed"

STEPS = Page.STEPS
BACK = {Keys.ARROW_UP: Keys.ARROW_DOWN, Keys.ARROW_DOWN: Keys.ARROW_UP,
        Keys.ARROW_LEFT: Keys.ARROW_RIGHT, Keys.ARROW_RIGHT: Keys.ARROW_LEFT}


# Marks each row's spans, to tell afterwards which rows the page rebuilt.
MARK_ROWS = """
for (const row of document.querySelectorAll('#screen > div'))
    for (const span of row.children) span.qbdMark = true;
"""
MARKED_ROWS = """
return Array.from(document.querySelectorAll('#screen > div'),
                  row => Array.from(row.children).every(span => span.qbdMark === true));
"""


class PageCase(HarnessPlayer, unittest.TestCase):
    site = SITE  # the folder a class serves

    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="qbd-page-")
        cls.port = free_port()
        cls.server = serve(cls.site, cls.port)
        cls.url = f"http://127.0.0.1:{cls.port}/"
        cls.driver = start_chromium(os.path.join(cls.files, "profile"), console_log=True)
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
        self.page = Page(self.driver)  # the driver's harness: the walk over the board
        self.screen = self.page.element
        self.wait_for_title()

    def wait_for_title(self):
        self.wait_for(lambda: self.row_text(START_PROMPT_ROW).startswith(START_PROMPT))

    def tearDown(self):
        self.assertEqual(self.driver.get_log("browser"), [], "the browser's console stays quiet")

    # What the page shows.
    def cells(self):
        """The screen as its rows of cells: screen[row][column]."""
        return self.page.screen()

    def row_text(self, row, screen=None):
        """The row's text; "" while the page has not built its rows."""
        rows = screen or self.cells()
        return "".join(cell.glyph for cell in rows[row]) if row < len(rows) else ""

    def notice(self):
        return self.driver.find_element(By.ID, "notice").text

    def wait_for(self, predicate, timeout=10):
        """Until predicate() holds, whatever it looks at."""
        try:
            wait_until(predicate, timeout, "the page")
        except AssertionError:
            self.fail("waited in vain; the screen:\n" +
                      "\n".join(self.row_text(r) for r in range(25)) +
                      "\nnotice: " + self.notice())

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
        self.wait_for(lambda: self.row_text(START_PROMPT_ROW).startswith(START_PROMPT))

    # The board, walked by the driver (tests/support/edition_driver.py).
    def board_shown(self):
        return self.row_text(2) == "-" * 80

    @property
    def harness(self):
        return self.page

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
