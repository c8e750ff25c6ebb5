"""DOSBox under Xvfb for the tests and the figures of the MS-DOS edition, as
a harness of the driver (tests/support/edition_driver.py): a display, a
config and a C: folder for each run; keys through xdotool; the screen read
from DOSBox's screenshots (Ctrl-F5), decoded cell for cell with the glyphs
and colours learnt from a screenshot of CHART.EXE."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.append(str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from edition_driver import (BLACK, COLUMNS, GREY, LIGHT_RED, ROWS, WHITE, Cell,  # noqa: E402,F401
                            Harness, Screen, wait_until)

WAIT = 60  # seconds for any one screen state: generous, for a loaded machine
CELL_W, CELL_H = 8, 16

# Codes 1..31 and 127 as the PC draws them (Python's cp437 leaves them controls).
GRAPHICS = dict(zip([*range(1, 32), 127], "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb"
                    "\u25d9\u2642\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7"
                    "\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc\u2302"))


def glyph_of(code):
    return GRAPHICS.get(code) or bytes([code]).decode("cp437")


class Decoder:
    """Glyph bitmaps and palette learnt from CHART.EXE: codes 0..255 in white
    on black in cells 0..255, a full block in each colour in row 5."""

    def __init__(self, image):
        pixels = image.convert("RGB").tobytes()
        self.palette = {self.cell_pixels(pixels, c, 5)[CELL_W * 8 + 4]: c for c in range(16)}
        white = next(rgb for rgb, c in self.palette.items() if c == WHITE)
        self.glyphs = {}
        # Codes that look alike (0, 32 and 255 are all blank) read as the
        # printable one.
        for code in sorted(range(256), key=lambda c: (not 32 <= c < 127, c)):
            mask = tuple(p == white for p in self.cell_pixels(pixels, code % 80, code // 80))
            self.glyphs.setdefault(mask, glyph_of(code))
        self.known = {}

    @staticmethod
    def cell_pixels(pixels, column, row):
        out = []
        for y in range(row * CELL_H, (row + 1) * CELL_H):
            start = (y * COLUMNS * CELL_W + column * CELL_W) * 3
            line = pixels[start:start + CELL_W * 3]
            out += [line[i:i + 3] for i in range(0, CELL_W * 3, 3)]
        return out

    def cell(self, block):
        colours = set(block)
        if len(colours) == 1:
            colour = self.palette.get(block[0])
            return Cell(" ", None, colour) if colour == BLACK else Cell("\u2588", colour, BLACK)
        if len(colours) == 2:
            for fg in colours:
                glyph = self.glyphs.get(tuple(p == fg for p in block))
                if glyph is not None:
                    (bg,) = colours - {fg}
                    return Cell(glyph, self.palette.get(fg), self.palette.get(bg))
        return Cell("\ufffd", None, None)  # the cursor's cell, or no glyph of ours

    def screen(self, image, written):
        if image.size != (COLUMNS * CELL_W, ROWS * CELL_H):
            raise AssertionError(f"a screenshot of {image.size}, not 80x25 text")
        pixels = image.convert("RGB").tobytes()
        rows = []
        for r in range(ROWS):
            row = []
            for c in range(COLUMNS):
                block = self.cell_pixels(pixels, c, r)
                key = b"".join(block)
                if key not in self.known:
                    self.known[key] = self.cell(block)
                row.append(self.known[key])
            rows.append(row)
        shown = Screen(rows)
        shown.written = written  # time.time() when DOSBox wrote the screenshot
        return shown


class DosBox(Harness):
    """One DOSBox on an Xvfb display of its own, C: its own folder; its
    screen read with decoder (a Decoder), keys in xdotool's names."""

    STEPS = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
    ROBOT = Cell("#", GREY, BLACK)
    WAIT = WAIT

    def __init__(self, files, commands, machine="svga_s3", zero_files=None, decoder=None):
        """files: names and their bytes; zero_files: names and sizes of files
        of NUL bytes, made sparse, so that a large one costs no writing."""
        self.zero_files = zero_files or {}
        self.decoder = decoder
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-dosbox-"))
        self.drive = self.folder / "c"
        self.captures = self.folder / "captures"
        self.config = self.folder / "dosbox.conf"
        self.config.write_text(
            "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
            f"[dosbox]\nmachine={machine}\ncaptures={self.captures}\nmemsize=4\n"
            "[render]\nframeskip=0\naspect=false\nscaler=none\n"
            "[cpu]\ncore=normal\ncycles=max\n"
            "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
            "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
            "[dos]\nkeyboardlayout=none\n")
        # A DOSBox whose window never shows (seen once with several starting
        # at a time) is started again from a fresh folder.
        for _ in range(3):
            try:
                self.launch(files, commands)
                self.window = wait_until(self.find_window, WAIT / 3, "the DOSBox window")
                return
            except AssertionError:
                self.stop()
        log = (self.folder / "dosbox.log").read_text(errors="replace")
        shutil.rmtree(self.folder, ignore_errors=True)
        raise AssertionError(f"DOSBox shows no window; its output:\n{log}")

    def launch(self, files, commands):
        for folder in (self.drive, self.captures):
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir()
        for name, content in files.items():
            path = self.drive / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)
        for name, size in self.zero_files.items():
            with open(self.drive / name, "wb") as file:
                file.truncate(size)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"], pass_fds=[write_end], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            self.display = ":" + display.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                        HOME=str(self.folder))
        self.env.pop("SDL_VIDEODRIVER", None)
        self.dosbox = None
        # On a loaded machine the display has been seen refusing DOSBox just
        # after it was named: DOSBox starts once a client gets through.
        wait_until(self.display_answers, WAIT / 3, "the X display " + self.display)
        arguments = ["dosbox", "-conf", str(self.config), "-c", f"mount c {self.drive}",
                     "-c", "c:"]
        for command in commands:
            arguments += ["-c", command]
        with open(self.folder / "dosbox.log", "wb") as log:
            self.dosbox = subprocess.Popen(arguments, env=self.env, cwd=self.folder,
                                           stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def display_answers(self):
        return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                              capture_output=True).returncode == 0

    def stop(self):
        for process in (self.dosbox, self.xvfb):
            if process is not None:
                process.kill()
                process.wait()

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--name", "DOSBox"], env=self.env,
                               capture_output=True, text=True)
        return found.stdout.split()[0] if found.stdout.split() else None

    def close(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def keys(self, *names):
        subprocess.run(["xdotool", "key", "--window", self.window, "--delay", "30", *names],
                       env=self.env, check=True, capture_output=True)

    def capture(self):
        """A new screenshot as an image, and when DOSBox wrote it (time.time()),
        which is when the screen looked so. A request DOSBox missed (while it
        starts, say) is repeated."""
        before = set(self.captures.iterdir())
        for _ in range(WAIT):
            self.keys("ctrl+F5")
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                new = set(self.captures.iterdir()) - before
                if new:
                    path = new.pop()
                    image = wait_until(lambda: self.image(path), WAIT, "the PNG")
                    return image, path.stat().st_mtime
                time.sleep(0.02)
        raise AssertionError("DOSBox writes no screenshots")

    @staticmethod
    def image(path):
        try:
            with Image.open(path) as image:
                image.load()
                return image.copy()
        except (OSError, SyntaxError):
            return None  # still being written

    def screenshot(self, decoder):
        return decoder.screen(*self.capture())

    def screen(self):
        return self.screenshot(self.decoder)

    def file(self, name):
        path = self.drive / name
        return path.read_bytes() if path.exists() else None

    def wait_for_file(self, name, timeout=WAIT):
        return wait_until(lambda: self.file(name), timeout, name)


def batch(*lines):
    return "".join(line + "\r\n" for line in ("@ECHO OFF", *lines)).encode()


def errorlevel_lines(name):
    """Batch lines that write the exit status of the command before them,
    0..3, to the file name."""
    label = re.sub(r"\W", "", name)
    lines = [f"IF ERRORLEVEL {level} GOTO {label}{level}" for level in (3, 2, 1)]
    lines += [f"ECHO 0 > {name}", f"GOTO {label}E"]
    for level in (3, 2, 1):
        lines += [f":{label}{level}", f"ECHO {level} > {name}", f"GOTO {label}E"]
    return lines + [f":{label}E"]
