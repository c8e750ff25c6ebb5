"""QEMU (qemu-system-i386, SeaBIOS) with no display for the tests of the
bare PC edition: the screen read from video memory at B8000h through the
monitor (xp), keys sent through it (sendkey): a harness of the driver
(tests/support/edition_driver.py). The screen comes as the DOSBox harness
gives it, cells of glyph and colours, so that the same players and checks
run on both BIOSes."""

import pathlib
import re
import shutil
import socket
import subprocess
import tempfile
import time

from dosbox import (BLACK, COLUMNS, GREY, ROWS, WAIT, Cell, DosBox, Harness, Screen, glyph_of,
                    wait_until)

# The DOSBox harness's key names (xdotool's) as QEMU's sendkey spells them.
KEY_NAMES = {"Up": "up", "Down": "down", "Left": "left", "Right": "right", "space": "spc",
             "Return": "ret", "ctrl+c": "ctrl-c", "shift+c": "shift-c"}
CELL_LINE = re.compile(r"^[0-9a-f]+:((?: 0x[0-9a-f]{4})+)\s*$", re.M)


class Qemu(Harness):
    """One QEMU booting a floppy image (or a CD) with its monitor on a Unix
    socket; -snapshot leaves the image as it was. Keys go by the DOSBox
    harness's names. failing, when given, is a blkdebug rule file whose
    read errors the disk gives (QEMU's own syntax); reads_per_second, when
    given, slows the disk to that many reads a second, as a real drive is
    slow."""

    STEPS = DosBox.STEPS
    ROBOT = Cell("#", GREY, BLACK)
    WAIT = WAIT

    def __init__(self, image, cdrom=False, failing=None, reads_per_second=None):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-qemu-"))
        path = self.folder / "monitor"
        file = f"blkdebug:{failing}:{image}" if failing else str(image)
        slow = f",throttling.iops-read={reads_per_second}" if reads_per_second else ""
        drive = (["-drive", f"media=cdrom,format=raw,file={file}{slow}", "-boot", "d"] if cdrom
                 else ["-drive", f"if=floppy,format=raw,file={file}{slow}", "-boot", "a"])
        self.log = open(self.folder / "qemu.log", "wb")
        self.process = subprocess.Popen(
            ["qemu-system-i386", "-display", "none", *drive, "-snapshot",
             "-rtc", "base=localtime", "-monitor", f"unix:{path},server,nowait"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.pid = self.process.pid
        self.monitor = socket.socket(socket.AF_UNIX)
        wait_until(self.connected(path), WAIT, "QEMU's monitor")
        self.answer("")  # the greeting

    def connected(self, path):
        def attempt():
            if self.process.poll() is not None:
                raise AssertionError((self.folder / "qemu.log").read_text(errors="replace"))
            try:
                self.monitor.connect(str(path))
                return True
            except OSError:
                return False
        return attempt

    def command(self, text):
        """Sends one monitor command and returns what it printed, up to the
        next prompt."""
        self.monitor.sendall(text.encode() + b"\n")
        return self.answer(text)

    def answer(self, text):
        out = b""
        deadline = time.monotonic() + WAIT
        while not out.endswith(b"(qemu) "):
            if time.monotonic() > deadline:
                raise AssertionError(f"QEMU's monitor did not answer {text!r}")
            self.monitor.settimeout(WAIT)
            got = self.monitor.recv(65536)
            if not got:
                raise AssertionError(f"QEMU closed its monitor at {text!r}")
            out += got
        return out.decode(errors="replace")

    def screen(self):
        """The 2000 cells of the colour text screen as they are now."""
        written = time.time()
        words = [int(w, 16) for line in CELL_LINE.findall(self.command("xp /2000hx 0xb8000"))
                 for w in line.split()]
        if len(words) != COLUMNS * ROWS:
            raise AssertionError(f"read {len(words)} cells from video memory")
        cells = [self.cell(w) for w in words]
        shown = Screen([cells[r * COLUMNS:(r + 1) * COLUMNS] for r in range(ROWS)])
        shown.written = written
        return shown

    def words(self, address, count):
        """count 16-bit words of memory from address."""
        shown = self.command(f"xp /{count}hx {address:#x}")
        return [int(w, 16) for line in re.findall(r"^[0-9a-f]+: (.*)$", shown, re.M)
                for w in line.split()][:count]

    @staticmethod
    def cell(word):
        """A cell as the screenshot decoder gives it: a blank (0, 32, 255)
        has no foreground."""
        code, fg, bg = word & 0xFF, word >> 8 & 0x0F, word >> 12 & 0x07
        if code in (0, 32, 255):
            return Cell(" ", None, bg)
        return Cell(glyph_of(code), fg, bg)

    def keys(self, *names):
        for name in names:
            self.command(f"sendkey {KEY_NAMES.get(name, name)}")
            time.sleep(0.03)

    def file(self, name):
        """A file the game wrote for the host: none, as its PC has no folder
        of the host's (the DOS edition's checks ask)."""
        return None

    def close(self):
        try:
            self.monitor.sendall(b"quit\n")  # no prompt follows: the monitor closes
            self.monitor.settimeout(10)
            while self.monitor.recv(65536):
                pass
        except OSError:
            pass
        self.monitor.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
