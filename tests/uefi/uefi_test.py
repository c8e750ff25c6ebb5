#!/usr/bin/python3
"""The UEFI edition as a player meets it: its EFI system partition booted by
OVMF in QEMU, the screen read from the serial line through a VT parser,
keys through the monitor. The DOS edition's players and checks that need
no DOS run on it as they run on the bare PC; the cases below add the
board its seed deals, the end and the firmware's start again, and the
item file's failures. Each test boots a copy of the image whose
NKI\\CLASSIC.NKI the test wrote with mtools.

A console with no 80x25 mode cannot be had here: OVMF's consoles (the
graphical one and the serial terminal) all have the 80x25 mode UEFI
requires of every text console.

Usage: uefi_test.py UEFI_BUILD_DIR UNIX_GAME DEAL_BOARDS [unittest options]"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path[:0] = [str(HERE.parent / "bare_pc"), str(HERE.parent / "dos")]
import dosbox_test  # noqa: E402  (its folder first joins the path)
from edition_driver import (BOARD_TOP_ROW, COLUMNS, ROWS, title_shown)  # noqa: E402
from ovmf import Ovmf, SeaBios  # noqa: E402

ESP = CD = DEAL_BOARDS = FILES = None
BOOT_WAIT = 90  # OVMF's start under load, its own wait for a key included
ENDED = "The game has ended. Press a key to start the PC again, or switch it off."
LOAD_FAILURE = "Error: Loading NKI file failed"
SHORT_ITEMS = b"".join(line + b"\r\n" for line in dosbox_test.TEST_ITEMS.split(b"\r\n")[:10])
TICKS_PER_DAY, MS_PER_DAY = 1573040, 86400000


def configure(build, unix_game, deal_boards):
    global ESP, CD, DEAL_BOARDS, FILES
    dosbox_test.configure(build, unix_game)
    build = pathlib.Path(build).resolve()
    ESP = build / f"quillbarrowdance-{dosbox_test.VERSION}-esp.img"
    CD = build / f"quillbarrowdance-{dosbox_test.VERSION}.iso"
    FILES = build / "esp"
    DEAL_BOARDS = pathlib.Path(deal_boards).resolve()


def partition(folder, items):
    """A copy of the EFI system partition in folder with items as
    NKI\\CLASSIC.NKI, or without that file (items None)."""
    path = folder / "ESP.IMG"
    shutil.copyfile(ESP, path)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    if items is None:
        subprocess.run(["mdel", "-i", str(path), "::NKI/CLASSIC.NKI"], check=True, env=env)
    else:
        (folder / "ITEMS.NKI").write_bytes(items)
        subprocess.run(["mcopy", "-o", "-i", str(path), str(folder / "ITEMS.NKI"),
                        "::NKI/CLASSIC.NKI"], check=True, env=env)
    return path


def dealt_boards(seeds, kittens=None):
    """{seed: board} as the game's own code deals it: each board a list of
    its rows, each row a list of (glyph, colour) or None for an empty cell;
    kittens, when given, gets {seed: the kitten's spot on the screen}."""
    out = subprocess.run([str(DEAL_BOARDS), *map(str, seeds)], check=True, capture_output=True,
                         text=True).stdout
    boards = {}
    for line in out.splitlines():
        seed, cells, column, row = line.split()
        if kittens is not None:
            kittens[int(seed)] = (int(column), int(row))
        words = [int(cells[i:i + 4], 16) for i in range(0, len(cells), 4)]
        rows = [[None if w >> 8 == 32 else (chr(w >> 8), w & 0x0F) for w in
                 words[r * COLUMNS:(r + 1) * COLUMNS]] for r in range(ROWS - BOARD_TOP_ROW)]
        boards[int(seed)] = rows
    return boards


def seeds_between(start, end, day_second=None):
    """The seeds a clock read to the second can give from start to end
    (time.time()), with the few hundredths the program runs before it
    seeds: the ticks since midnight, by default the local one. day_second
    turns a time.time() into the firmware's second of the day."""
    if day_second is None:
        def day_second(moment):
            local = time.localtime(moment)
            return (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec
    seeds = set()
    for second in range(int(start) - 1, int(end) + 2):
        ms = day_second(second) * 1000
        for extra in range(0, 120, 10):
            seeds.add((ms + extra) % MS_PER_DAY * TICKS_PER_DAY // MS_PER_DAY or TICKS_PER_DAY)
    return sorted(seeds)


class UefiBoot(dosbox_test.DosEdition):
    # OVMF's serial terminal has no heart: the game shows its stand-in.
    HEART = "v"

    @classmethod
    def setUpClass(cls):
        pass  # the serial line carries text: nothing to learn

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-uefi-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def boot(self, image, medium="disk", clock="localtime"):
        self.box = Ovmf(image, medium, clock)
        self.addCleanup(self.box.close)

    def screen(self):
        return self.box.screen()

    def run_game(self, items=dosbox_test.TEST_ITEMS, setting=None, command=None):
        """Boots a partition with items; there is no setting or command to give."""
        self.boot(partition(self.folder, items))
        return self.wait_for_title()

    def wait_for_title(self):
        return self.wait_for(title_shown, "the title", timeout=BOOT_WAIT)

    def assert_ended_at_the_prompt(self):
        """The end screen: the game's own end cleared the screen; one line."""
        screen = self.wait_for(lambda s: s.text(0).rstrip() == ENDED, "the end screen")
        self.assertEqual([screen.text(r).strip() for r in range(1, ROWS)], [""] * (ROWS - 1))

    def test_the_board_is_the_one_its_seed_deals(self):
        started = time.time()
        self.run_game()
        screen = self.start_playing()
        shown = [[None if cell.glyph == " " else (cell.glyph, cell.fg) for cell in row]
                 for row in screen.rows[BOARD_TOP_ROW:]]
        robot = self.robot
        items = [(c, r) for r, row in enumerate(shown) for c, cell in enumerate(row)
                 if cell is not None and (c, r + BOARD_TOP_ROW) != robot]
        with self.subTest("the board's rules"):
            self.assertEqual(len(items), 24)
            for c, r in items:
                glyph, colour = shown[r][c]
                self.assertIn(ord(glyph), range(33, 126), (c, r))
                self.assertIn(colour, range(1, 16), (c, r))
            self.assertEqual(screen[robot], self.box.ROBOT)
        boards = dealt_boards(seeds_between(started, time.time()))
        same = [seed for seed, board in boards.items() if board == shown]
        self.assertEqual(len(same), 1, f"of {len(boards)} seeds, these deal the board: {same}")

    def test_a_step_writes_only_the_cells_it_changes(self):
        """The robot's old cell and its new one, each one move of the
        cursor, one colour and the glyph on the serial line."""
        self.run_game()
        screen = self.start_playing()
        key = next((k for k in self.box.STEPS if self.on_board(self.moved(self.robot, k))
                    and screen[self.moved(self.robot, k)].glyph == " "), None)
        self.assertIsNotNone(key, "the robot has a free cell beside it")
        before = len(self.box.serial_bytes())
        self.send_walk([key])
        written = self.box.serial_bytes()[before:]
        moves = re.findall(rb"\x1b\[\d+;\d+H", written)
        self.assertEqual(len(moves), 2, written)
        self.assertLess(len(written), 64, written)

    def test_the_found_sequence_keeps_its_time_across_midnight(self):
        """The firmware's clock starts at 23:59:30 with QEMU: the kitten,
        found from the board its seed deals, is touched two seconds and a
        half before midnight, and the sequence runs on past it."""
        started = time.time()
        self.boot(partition(self.folder, dosbox_test.TEST_ITEMS), clock="2027-01-05T23:59:30")
        self.wait_for_title()
        screen = self.start_playing()
        shown = [[None if cell.glyph == " " else (cell.glyph, cell.fg) for cell in row]
                 for row in screen.rows[BOARD_TOP_ROW:]]
        kittens = {}
        boards = dealt_boards(seeds_between(started, time.time(), lambda moment: (
            86370 + int(moment - started)) % 86400), kittens)
        kitten = next(kittens[seed] for seed, board in boards.items() if board == shown)
        path = self.walk_to(screen, lambda spot: any(
            self.moved(spot, k) == kitten for k in self.box.STEPS))
        self.assertIsNotNone(path, "the kitten can be reached")
        self.send_walk(path)
        key = next(k for k in self.box.STEPS if self.moved(self.robot, k) == kitten)
        touch_at = started + 30 - 2.5
        self.assertGreater(touch_at, time.time(), "the kitten was reached too late")
        time.sleep(touch_at - time.time())
        touched = time.time()
        self.box.keys(key)
        _, after = self.found_sequence_times(touched)
        print(f"\nfound sequence across midnight, seconds after the touch: {after}",
              file=sys.stderr)
        for stage, waits in [("frame 2", 1), ("frame 3", 2), ("frame 4", 3), ("message", 4),
                             ("prompt", 5)]:
            with self.subTest(stage=stage):
                self.assertIn(stage, after)
                self.assertGreater(after[stage], waits * 0.96 - 0.06)
                self.assertLess(after[stage], waits + 0.6)

    def test_q_ends_and_a_key_starts_the_pc_again(self):
        self.run_game()
        self.start_playing()
        self.box.keys("q")
        self.assert_ended_at_the_prompt()
        before = len(self.box.serial_bytes())
        self.box.keys("space")
        self.wait_for(lambda s: len(self.box.serial_bytes()) > before + 200 and title_shown(s),
                      "the title after the start again", timeout=BOOT_WAIT)

    def test_the_partition_boots_as_a_usb_stick(self):
        self.boot(partition(self.folder, dosbox_test.TEST_ITEMS), "usb")
        self.wait_for_title()

    def test_a_load_failure_shows_its_file_and_reason_then_the_end(self):
        reason = r"quillbarrowdance: nki\\classic\.nki: "
        for name, items, why in [("missing", None, reason + "File not found"),
                                 ("short", SHORT_ITEMS, reason + r"10 lines; at least \d+ are")]:
            with self.subTest(partition=name):
                self.boot(partition(self.folder, items))
                screen = self.wait_for(lambda s: any(s.text(r).rstrip() == ENDED
                                                     for r in range(ROWS)), "the end line",
                                       timeout=BOOT_WAIT)
                rows = [screen.text(r).rstrip() for r in range(ROWS)]
                at = rows.index(LOAD_FAILURE)
                self.assertRegex(rows[at + 1], "^" + why)
                self.assertEqual(rows[at + 2:at + 4], ["", ENDED])
                self.box.close()


class OneImage(unittest.TestCase):
    """The CD image that boots every PC, from a CD and from a disk."""

    def test_every_pc_boots_it_to_the_title(self):
        for firmware, medium in [(SeaBios, "cd"), (SeaBios, "usb"), (SeaBios, "disk"),
                                 (Ovmf, "cd"), (Ovmf, "usb")]:
            with self.subTest(firmware=firmware.__name__, medium=medium):
                box = firmware(CD, medium)
                try:
                    box.wait_for(title_shown, "the title", timeout=BOOT_WAIT)
                finally:
                    box.close()

    def test_its_file_system_shows_the_readme_and_the_licence(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-cd-"))
        self.addCleanup(shutil.rmtree, folder, True)
        subprocess.run(["osirrox", "-indev", str(CD), "-extract", "/", str(folder / "cd")],
                       check=True, capture_output=True)
        shown = sorted(path.name for path in (folder / "cd").iterdir())
        self.assertEqual(shown, ["ESP.IMG", "LICENSE.TXT", "QBD.IMG", "README.TXT",
                                 "boot.catalog"])
        for name in ("README.TXT", "LICENSE.TXT"):
            self.assertEqual((folder / "cd" / name).read_bytes(), (FILES / name).read_bytes())


# The DOS edition's players that need no DOS, as on the bare PC. Every other
# case of it stays with DOS, and so does a case it gains until it is named here.
SHARED_PLAYERS = {
    "test_title_cell_for_cell_as_the_unix_edition_shows_it",
    "test_play_a_step_a_touch_the_edge_and_q",
    "test_a_plain_c_is_ignored_and_ctrl_c_quits",
    "test_kitten_found_at_its_times_then_n",
    "test_keys_typed_during_the_animation_wait_their_turn",
}
for _name in dir(dosbox_test.DosEdition):
    if _name.startswith("test_") and _name not in SHARED_PLAYERS:
        setattr(UefiBoot, _name, None)

if __name__ == "__main__":
    configure(sys.argv[1], sys.argv[2], sys.argv[3])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
