#!/usr/bin/python3
"""The bare PC edition as a player meets it: its floppy image booted on two
BIOSes, QEMU's (SeaBIOS, no display; the screen read from video memory
through the monitor, keys through sendkey) and DOSBox's (BOOT from its
shell; the screen read from its screenshots). The DOS edition's players
and checks run on the booted game as they run on QBD.EXE; its cases of the
command line, the ZIP and the monochrome screen need DOS and stay there.
Each test plays from a copy of the image whose NKI\\CLASSIC.NKI the test
wrote with mtools.

Usage: bare_pc_test.py DOS_BUILD_DIR UNIX_GAME [unittest options]"""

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
sys.path.insert(0, str(HERE.parent / "dos"))
import dosbox_test  # noqa: E402  (its folder first joins the path)
from edition_driver import title_shown  # noqa: E402  (dosbox_test's folders joined it)
from qemu import Qemu  # noqa: E402

IMAGE = CD = None
ENDED = "The game has ended. Press a key to start the PC again, or switch it off."
LOAD_FAILURE = "Error: Loading NKI file failed"
SHORT_ITEMS = b"".join(line + b"\r\n" for line in dosbox_test.TEST_ITEMS.split(b"\r\n")[:10])


def configure(build, unix_game):
    global IMAGE, CD
    dosbox_test.configure(build, unix_game)
    build = pathlib.Path(build).resolve()
    IMAGE = build / f"quillbarrowdance-{dosbox_test.VERSION}.img"
    CD = build / f"quillbarrowdance-{dosbox_test.VERSION}.iso"


def disk(folder, items):
    """A copy of the image in folder with items as NKI\\CLASSIC.NKI, or
    without that file (items None)."""
    path = folder / "QBD.IMG"
    shutil.copyfile(IMAGE, path)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    if items is None:
        subprocess.run(["mdel", "-i", str(path), "::NKI/CLASSIC.NKI"], check=True, env=env)
    else:
        (folder / "ITEMS.NKI").write_bytes(items)
        subprocess.run(["mcopy", "-o", "-i", str(path), str(folder / "ITEMS.NKI"),
                        "::NKI/CLASSIC.NKI"], check=True, env=env)
    return path


def clusters(image, name):
    shown = subprocess.run(["mshowfat", "-i", str(image), "::" + name], check=True,
                           capture_output=True, text=True,
                           env=dict(os.environ, MTOOLS_SKIP_CHECK="1")).stdout
    chain = []
    for first, last in re.findall(r"(\d+)(?:-(\d+))?", shown.split("<", 1)[1]):
        chain += range(int(first), int(last or first) + 1)
    return chain


def disk_across_cluster_341(folder, items):
    """A copy of the image whose NKI\\CLASSIC.NKI runs through clusters 341
    and 342, whose FAT12 entries straddle the FAT's first two sectors: a
    filler file takes the free clusters before it."""
    path = disk(folder, None)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    (folder / "ITEMS.NKI").write_bytes(items)
    filler = folder / "FILL.BIN"
    size = 0
    for _ in range(3):
        filler.write_bytes(b"\0" * size * 512)
        for source, name in ((filler, "::FILL.BIN"), (folder / "ITEMS.NKI", "::NKI/CLASSIC.NKI")):
            subprocess.run(["mcopy", "-o", "-i", str(path), str(source), name], check=True,
                           env=env)
        chain = clusters(path, "NKI/CLASSIC.NKI")
        if chain[0] < 341 < chain[-1]:
            return path
        size += 338 - chain[0]
        subprocess.run(["mdel", "-i", str(path), "::FILL.BIN", "::NKI/CLASSIC.NKI"], check=True,
                       env=env)
    raise AssertionError(f"the item file lies in clusters {chain}, not across 341")


class BareBoot(dosbox_test.DosEdition):
    """The booted game; boot() is the BIOS's, in a subclass."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-bare-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def run_game(self, items=dosbox_test.TEST_ITEMS, setting=None, command=None):
        """Boots a disk with items; there is no setting or command to give."""
        self.boot(disk(self.folder, items))
        return self.wait_for_title()

    def wait_for_title(self):
        return self.wait_for(title_shown, "the title")

    def assert_ended_at_the_prompt(self):
        """The end screen: the game's own end cleared the screen; one line."""
        screen = self.wait_for(lambda s: s.text(0).rstrip() == ENDED, "the end screen")
        self.assertEqual([screen.text(r).strip() for r in range(1, 25)], [""] * 24)

    def test_two_boots_a_few_seconds_apart_deal_different_boards(self):
        boards = []
        for _ in range(2):
            self.run_game()
            screen = self.start_playing()
            boards.append("\n".join(screen.text(r) for r in range(3, 25)))
            self.box.close()
            time.sleep(2)
        self.assertNotEqual(boards[0], boards[1])

    def test_q_ends_and_a_key_starts_the_pc_again(self):
        self.run_game()
        self.start_playing()
        self.box.keys("q")
        self.assert_ended_at_the_prompt()
        # The end waits for the key: a PC started again by itself would show
        # the title again by now (QEMU) or have ended DOSBox.
        time.sleep(4)
        self.assertTrue(self.screen().text(0).startswith(ENDED))
        self.assert_not_started_again()
        self.box.keys("space")
        self.assert_started_again()

    def test_an_item_file_across_the_fat_sectors_plays(self):
        """Its FAT12 entry for cluster 341 has a byte in each of the FAT's
        first two sectors: the items read are the file's, each line."""
        self.boot(disk_across_cluster_341(self.folder, dosbox_test.TEST_ITEMS))
        self.wait_for_title()
        self.start_playing()
        self.touch_items_until_kitten()

    def test_a_load_failure_shows_its_file_and_reason_then_the_end(self):
        reason = r"quillbarrowdance: nki\\classic\.nki: "
        for name, items, why in [("missing", None, reason + "File not found"),
                                 ("short", SHORT_ITEMS, reason + r"10 lines; at least \d+ are")]:
            with self.subTest(disk=name):
                self.boot(disk(self.folder, items))
                screen = self.wait_for(lambda s: any(s.text(r).rstrip() == ENDED
                                                     for r in range(25)), "the end line")
                rows = [screen.text(r).rstrip() for r in range(25)]
                at = rows.index(LOAD_FAILURE)
                self.assertRegex(rows[at + 1], "^" + why)
                self.assertEqual(rows[at + 2:at + 4], ["", ENDED])
                self.box.close()


# The DOS edition's players that need no DOS. Every other case of it (the
# command line, the environment, the ZIP, the probes, the screen modes)
# stays with DOS, and so does a case it gains until it is named here.
SHARED_PLAYERS = {
    "test_title_cell_for_cell_as_the_unix_edition_shows_it",
    "test_play_a_step_a_touch_the_edge_and_q",
    "test_a_plain_c_is_ignored_and_ctrl_c_quits",
    "test_kitten_found_at_its_times_then_n",
    "test_keys_typed_during_the_animation_wait_their_turn",
}
for _name in dir(dosbox_test.DosEdition):
    if _name.startswith("test_") and _name not in SHARED_PLAYERS:
        setattr(BareBoot, _name, None)


class OnQemu(BareBoot):
    @classmethod
    def setUpClass(cls):
        pass  # the screen is read from video memory itself: nothing to learn

    def boot(self, image, cdrom=False):
        self.box = Qemu(image, cdrom)
        self.addCleanup(self.box.close)

    def screen(self):
        return self.box.screen()

    def assert_started_again(self):
        self.wait_for_title()

    def assert_not_started_again(self):
        self.assertFalse(title_shown(self.screen()), "the title without a key")

    def test_the_break_vector_is_the_games_then_the_bios_again(self):
        """INT 1Bh (Ctrl-Break) points into the game while it plays and at
        the BIOS's own segment again on the end screen, where a key starts
        the PC again through it."""
        self.run_game()
        offset, segment = self.box.words(4 * 0x1B, 2)
        self.assertNotEqual(segment, 0xF000, "the game's own handler")
        self.start_playing()
        self.box.keys("q")
        self.assert_ended_at_the_prompt()
        self.assertEqual(self.box.words(4 * 0x1B, 2)[1], 0xF000, "SeaBIOS's handler again")

    def test_the_cd_boots_to_the_title(self):
        self.boot(CD, cdrom=True)
        self.wait_for_title()


class OnDosBox(BareBoot):
    def boot(self, image):
        self.start({"QBD.IMG": image.read_bytes()}, ["BOOT C:\\QBD.IMG"])

    # DOSBox's BIOS answers INT 19h after a BOOT by ending DOSBox itself.
    def assert_started_again(self):
        self.assertEqual(self.box.dosbox.wait(timeout=dosbox_test.WAIT), 0)

    def assert_not_started_again(self):
        self.assertIsNone(self.box.dosbox.poll(), "DOSBox ended without a key")

    def test_the_dos_edition_on_the_same_disk_still_plays(self):
        self.start({"QBD.IMG": disk(self.folder, dosbox_test.TEST_ITEMS).read_bytes()},
                   ["IMGMOUNT A C:\\QBD.IMG -t floppy", "A:", "QBD"])
        self.wait_for_title()
        screen = self.start_playing()
        self.assertEqual(sum(1 for row in screen.rows[3:] for cell in row if cell.glyph != " "),
                         25, "24 items and the robot")
        self.box.keys("q")
        self.wait_for(lambda s: any(re.match(r"A:\\>", s.text(r)) for r in range(25)),
                      "DOS's prompt on A:")


del BareBoot  # a case of its own only on a BIOS

if __name__ == "__main__":
    configure(sys.argv[1], sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
