"""Headless Chromium for the tests and the figures of the web edition: the
built folder served on the loopback address, the browser started as both
want it, and the Page harness of the driver (tests/support/edition_driver.py):
the screen read back from the page's rows, text and computed colours, keys
sent to the screen as a player's."""

import contextlib
import os
import pathlib
import re
import socket
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.append(str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from edition_driver import Cell, Harness, Screen, title_shown  # noqa: E402

VGA = ["000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA", "AA5500", "AAAAAA",
       "555555", "5555FF", "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55", "FFFFFF"]
GREY, WHITE, BLACK = VGA[7], VGA[15], VGA[0]
GAME_OVER = "The game is over."

READ_SCREEN = """
return Array.from(document.querySelectorAll('#screen > div'), row =>
    Array.from(row.children, span => {
        const style = getComputedStyle(span);
        return [span.textContent, style.color, style.backgroundColor];
    }));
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


def start_chromium(profile, console_log=False):
    """Headless Chromium with its profile in the folder profile; with
    console_log, what the page writes to its console can be read back."""
    options = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1000,700", "--user-data-dir=" + str(profile)]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
    if console_log:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Page(Harness):
    """The game's page as loaded in driver: the screen from its rows, in the
    VGA colours as hex RGB, keys typed into the screen element."""

    STEPS = {Keys.ARROW_UP: (0, -1), Keys.ARROW_DOWN: (0, 1),
             Keys.ARROW_LEFT: (-1, 0), Keys.ARROW_RIGHT: (1, 0)}
    ROBOT = Cell("#", GREY, BLACK)
    WAIT = 10

    def __init__(self, driver):
        self.driver = driver
        self.element = driver.find_element(By.ID, "screen")

    def screen(self):
        rows = Screen()
        for spans in self.driver.execute_script(READ_SCREEN):
            row = []
            for text, fg, bg in spans:
                row += [Cell(glyph, hex_of(fg), hex_of(bg)) for glyph in text]
            rows.append(row)
        return rows

    def keys(self, *keys):
        self.element.send_keys(*keys)

    def notice(self):
        return self.driver.find_element(By.ID, "notice").text

    def describe(self):
        return "\nnotice: " + self.notice()

    def robot_among(self, screen, robots):
        """An item looks like the robot: the game is ended and begun again
        from the page's button, for another board."""
        self.keys("q")
        self.wait_for(lambda s: self.notice() == GAME_OVER, "the game's end")
        self.driver.find_element(By.ID, "again").click()
        self.wait_for(title_shown, "the title")
        return None
