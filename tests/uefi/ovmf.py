"""QEMU (qemu-system-x86_64) with no display, booting a PC's firmware, OVMF
(UEFI) or SeaBIOS, from a disk, a CD or a USB stick. The screen of a UEFI
program is read from the serial line, where OVMF's console writes everything it shows as
ANSI sequences, through a VT parser (pyte); keys go
through the monitor (sendkey). A harness of the driver
(tests/support/edition_driver.py), its screen in cells of glyph and PC
colours, like the DOSBox and SeaBIOS harnesses', so that the same players
and checks run on it. Under SeaBIOS the screen is read from video memory,
as the bare PC's harness reads it."""

import pathlib
import shutil
import subprocess
import socket
import tempfile
import time

import pyte

from qemu import Qemu, wait_until
from dosbox import BLACK, COLUMNS, GREY, ROWS, Cell, Screen

OVMF_CODE = pathlib.Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
OVMF_VARS = pathlib.Path("/usr/share/OVMF/OVMF_VARS_4M.fd")
# pyte's names of the eight ANSI colours, in ANSI's order, as the PC numbers them.
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
QUIET = 0.015  # seconds without a byte on the serial line that end an update


def drive(image, medium):
    """QEMU's options for image as a disk, a CD or a USB stick."""
    if medium == "cd":
        return ["-drive", f"if=none,id=boot,media=cdrom,format=raw,readonly=on,file={image}",
                "-device", "ide-cd,drive=boot,bootindex=0"]
    if medium == "usb":
        return ["-drive", f"if=none,id=boot,format=raw,file={image}", "-device", "qemu-xhci",
                "-device", "usb-storage,drive=boot,bootindex=0"]
    return ["-drive", f"if=none,id=boot,format=raw,file={image}",
            "-device", "ide-hd,drive=boot,bootindex=0"]


def pc_colour(name, bright):
    """A pyte colour as the PC's number; None where pyte keeps the default."""
    if name == "default":
        return None
    if name.startswith("bright"):
        return PC_OF_ANSI[ANSI_NAMES.index(name[6:])] + 8
    return PC_OF_ANSI[ANSI_NAMES.index(name)] + (8 if bright else 0)


class Machine(Qemu):
    """One QEMU booting image from medium with the firmware its options
    name, its monitor on a Unix socket; -snapshot leaves the image as it
    was. Keys by the DOSBox harness's names, as the SeaBIOS harness sends
    them; the screen as a subclass reads it."""

    def __init__(self, image, medium, firmware_options, extra=(), clock="localtime"):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-machine-"))
        monitor = self.folder / "monitor"
        self.log = open(self.folder / "qemu.log", "wb")
        self.process = subprocess.Popen(
            ["qemu-system-x86_64", "-machine", "q35", "-display", "none", "-net", "none",
             *firmware_options, *drive(image, medium), "-snapshot", "-rtc", f"base={clock}",
             "-monitor", f"unix:{monitor},server,nowait", *extra],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.pid = self.process.pid
        self.monitor = socket.socket(socket.AF_UNIX)
        wait_until(self.connected(monitor), self.WAIT, "QEMU's monitor")
        self.answer("")  # the greeting


class SeaBios(Machine):
    """SeaBIOS, QEMU's own BIOS: the screen read from video memory, as the
    bare PC's harness reads it."""

    def __init__(self, image, medium="disk"):
        super().__init__(image, medium, [])


class Ovmf(Machine):
    """OVMF, its serial line in a file read as a terminal of 80x25; clock is
    QEMU's -rtc base (the firmware's clock when QEMU starts, or localtime)."""

    def __init__(self, image, medium="disk", clock="localtime"):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-ovmf-"))
        self.serial = folder / "serial"
        vars_copy = folder / "vars.fd"
        shutil.copyfile(OVMF_VARS, vars_copy)
        self.terminal = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.terminal)
        self.read = 0
        super().__init__(image, medium, [
            "-drive", f"if=pflash,format=raw,readonly=on,file={OVMF_CODE}",
            "-drive", f"if=pflash,format=raw,file={vars_copy}"],
            ["-serial", f"file:{self.serial}"], clock)
        self.firmware_folder = folder

    def close(self):
        super().close()
        shutil.rmtree(self.firmware_folder, ignore_errors=True)

    def serial_bytes(self):
        """Everything the serial line carried so far."""
        return self.serial.read_bytes() if self.serial.exists() else b""

    def screen(self):
        """The screen once the serial line has been quiet for a moment: the
        firmware writes one update of the game's as a burst, which read in
        the middle would show half of it."""
        data = self.serial_bytes()
        while True:
            time.sleep(QUIET)
            more = self.serial_bytes()
            if len(more) == len(data):
                break
            data = more
        written = time.time()
        self.stream.feed(data[self.read:])
        self.read = len(data)
        rows = Screen()
        for r in range(ROWS):
            row = []
            for c in range(COLUMNS):
                char = self.terminal.buffer[r][c]
                fg = pc_colour(char.fg, char.bold)
                bg = pc_colour(char.bg, False)
                bg = BLACK if bg is None else bg
                if char.data == " ":
                    row.append(Cell(" ", None, bg))
                else:
                    row.append(Cell(char.data, GREY if fg is None else fg, bg))
            rows.append(row)
        rows.written = written
        return rows

    def describe(self):
        return f"\nthe serial line's last bytes: {self.serial_bytes()[-400:]!r}"
