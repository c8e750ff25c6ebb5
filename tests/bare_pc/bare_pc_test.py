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
LOAD_BREAK = dosbox_test.LOAD_BREAK.decode().rstrip()
ITEM_FILE = r"quillbarrowdance: nki\\classic\.nki: "
DISK_FAILURE = ITEM_FILE + "The disk cannot be read"
NOT_FAT12 = "quillbarrowdance: not a FAT12 disk. Press a key to start again."
SHORT_ITEMS = b"".join(line + b"\r\n" for line in dosbox_test.TEST_ITEMS.split(b"\r\n")[:10])
# The boot sector's parameter block: where its fields lie.
SECTOR_BYTES, RESERVED_SECTORS, FAT_COUNT, SECTORS_PER_FAT = 11, 14, 16, 22
SECTORS_PER_TRACK, HEADS = 24, 26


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


def cd_of(folder, image):
    """A CD that boots image (El Torito floppy emulation), as the build
    writes its own."""
    stage = folder / "cd"
    stage.mkdir()
    shutil.copyfile(image, stage / "QBD.IMG")
    cd = folder / "QBD.ISO"
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-V", "QBD", "-b", "QBD.IMG",
                    "-o", str(cd), str(stage)], check=True, capture_output=True)
    return cd


def word_at(data, at):
    return int.from_bytes(data[at:at + 2], "little")


def set_word(data, at, value):
    data[at:at + 2] = value.to_bytes(2, "little")


def item_entry(data):
    """Where NKI\\CLASSIC.NKI's directory entry lies in the image."""
    at = data.find(b"CLASSIC NKI")
    assert at > 0 and at % 32 == 0, "no directory entry of CLASSIC.NKI"
    return at


def set_fat_entry(data, cluster, value):
    """Sets a cluster's 12-bit entry in every copy of the FAT."""
    for copy in range(data[FAT_COUNT]):
        at = (word_at(data, RESERVED_SECTORS) + copy * word_at(data, SECTORS_PER_FAT)) * 512
        at += cluster + cluster // 2
        pair = word_at(data, at)
        pair = (pair & 0x000F | value << 4) if cluster & 1 else (pair & 0xF000 | value)
        set_word(data, at, pair)


def lined_items(whole):
    """200 lines of the test item file, sector whole of it (from 0) one line
    from its first byte to its last; the line before it fills its sector up."""
    def line(i, length):
        return dosbox_test.test_line(i).ljust(72).encode() + b"z" * (length - 74) + b"\r\n"
    items, i = b"", 1
    while len(items) + 80 + 74 < whole * 512:
        items += dosbox_test.test_line(i).encode() + b"\r\n"
        i += 1
    if whole > 0:
        items += line(i, whole * 512 - len(items)) + line(i + 1, 512)
        i += 2
    return items + b"".join(dosbox_test.test_line(n).encode() + b"\r\n" for n in range(i, 201))


def blkdebug_rule(folder, sector, once):
    """A blkdebug rule that fails reads of one 512-byte sector of the disk
    (EIO), once or every time."""
    rule = folder / "failing.conf"
    rule.write_text(f'[inject-error]\nevent = "read_aio"\nerrno = "5"\nsector = "{sector}"\n'
                    f'once = "{"on" if once else "off"}"\n')
    return rule


class BareBoot(dosbox_test.DosEdition):
    """The booted game; boot() is the BIOS's, in a subclass."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-bare-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def run_game(self, items=dosbox_test.TEST_ITEMS, setting=None, command=None):
        """Boots a disk with items; there is no setting or command to give."""
        self.boot(disk(self.folder, items))
        return self.wait_for_title()

    def wait_for_title(self, timeout=dosbox_test.WAIT):
        return self.wait_for(title_shown, "the title", timeout)

    def assert_ended_at_the_prompt(self):
        """The end screen: the game's own end cleared the screen; one line."""
        screen = self.wait_for(lambda s: s.text(0).rstrip() == ENDED, "the end screen")
        self.assertEqual([screen.text(r).strip() for r in range(1, 25)], [""] * 24)

    def assert_load_failed(self, why):
        """The failure screen: the load's failure once, its file and reason
        (a pattern), then the end line. Returns the rows."""
        screen = self.wait_for(lambda s: any(s.text(r).rstrip() == ENDED for r in range(25)),
                               "the end line")
        rows = [screen.text(r).rstrip() for r in range(25)]
        self.assertEqual(rows.count(LOAD_FAILURE), 1, "\n".join(rows))
        at = rows.index(LOAD_FAILURE)
        self.assertRegex(rows[at + 1], "^" + why)
        self.assertEqual(rows[at + 2:at + 4], ["", ENDED])
        return rows

    def boot_changed(self, change, items=dosbox_test.TEST_ITEMS):
        """Boots a disk with items whose bytes change(bytearray) has changed."""
        path = disk(self.folder, items)
        data = bytearray(path.read_bytes())
        change(data)
        path.write_bytes(data)
        self.boot(path)

    # The boot sector refuses a parameter block it cannot find its way on,
    # as the game's FAT reader does, where it would divide by 0, load
    # nothing or load over all memory.
    def test_a_parameter_block_the_boot_sector_cannot_follow_is_refused(self):
        game_sectors = -(-(IMAGE.parent / "console" / "bare_pc" / "QBDBOOT.BIN").stat().st_size
                         // 512) - 1
        for field, value in [(SECTORS_PER_TRACK, 0), (HEADS, 0), (RESERVED_SECTORS, 0),
                             (RESERVED_SECTORS, 1), (RESERVED_SECTORS, game_sectors),
                             (SECTOR_BYTES, 1024)]:
            with self.subTest(field=field, value=value):
                self.boot_changed(lambda data: set_word(data, field, value))
                self.wait_for(lambda s: any(s.text(r).rstrip() == NOT_FAT12 for r in range(25)),
                              "the boot sector's refusal")
                self.box.close()

    # No file is longer than its disk: a chain that comes back to a cluster
    # it passed is refused, whatever size its entry gives.
    def test_a_looping_cluster_chain_is_refused(self):
        def looped(size, *links):
            def change(data):
                entry = item_entry(data)
                first = word_at(data, entry + 26)
                for cluster, to in links:
                    set_fat_entry(data, first + cluster, first + to)
                if size is not None:
                    data[entry + 28:entry + 32] = size.to_bytes(4, "little")
            return change
        for name, change in [("a cluster that points to itself", looped(None, (0, 0))),
                             ("a loop over two", looped(1 << 20, (1, 0))),
                             ("a loop over two, 64 MiB long", looped(64 << 20, (1, 0))),
                             ("a size longer than the disk", looped(0xFFFFFFFF))]:
            with self.subTest(name):
                self.boot_changed(change)
                self.assert_load_failed(DISK_FAILURE)
                self.box.close()

    # A directory ends at the first entry whose name begins with a zero byte:
    # an entry after it (here the item file's, behind a ".." turned into
    # that end) is left over, not a file.
    def test_an_entry_past_the_directorys_end_is_not_found(self):
        def ended_before(data):
            entry = item_entry(data)
            data[entry - 32] = 0
        self.boot_changed(ended_before)
        self.assert_load_failed(ITEM_FILE + "File not found")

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
        for name, items, why in [("missing", None, ITEM_FILE + "File not found"),
                                 ("short", SHORT_ITEMS, ITEM_FILE + r"10 lines; at least \d+ are")]:
            with self.subTest(disk=name):
                self.boot(disk(self.folder, items))
                self.assert_load_failed(why)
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

    # QEMU's floppy controller hands back a sector of zeros for one that
    # fails, with no error; its CD drive reports the error. A sector of the
    # item file fails, the first of the CD's 2048-byte block, so that no
    # other read meets it first: once, a try again reads it; every time, the
    # load fails on it. The sector before it is one line, so that a sector
    # read as that one again shows as lines lost.
    def test_a_sector_of_the_item_file_that_fails_on_the_cd(self):
        start = disk(self.folder, lined_items(0)).read_bytes().find(lined_items(0)[:512])
        failing = (start // 512 + 2 + 3) // 4 * 4
        path = disk(self.folder, lined_items(failing - 1 - start // 512))
        cd = cd_of(self.folder, path)
        sector = (cd.read_bytes().find(path.read_bytes()[:2048])) // 512 + failing
        for once in (True, False):
            with self.subTest(once=once):
                self.box = Qemu(cd, cdrom=True, failing=blkdebug_rule(self.folder, sector, once))
                self.addCleanup(self.box.close)
                if once:
                    self.wait_for_title()
                    self.start_playing()
                    self.touch_items_until_kitten()
                else:
                    self.assert_load_failed(DISK_FAILURE)
                self.box.close()

    # A slow disk (a real floppy's pace) makes a long load: Ctrl-C or
    # Ctrl-Break during it ends it once the read in hand is over, with the
    # break's report. The 0000h key Ctrl-Break leaves does not restart the PC.
    def test_a_break_during_a_long_load_ends_it(self):
        for key in ("ctrl+c", "ctrl-pause"):
            with self.subTest(key=key):
                self.box = Qemu(disk(self.folder, b"a" * (1200 << 10)), reads_per_second=200)
                self.addCleanup(self.box.close)
                self.wait_for(lambda s: any(s.text(r).startswith("Booting from")
                                            for r in range(25)), "the boot")
                time.sleep(1)
                self.box.keys(key)
                screen = self.wait_for(lambda s: any(s.text(r).rstrip() == ENDED
                                                     for r in range(25)), "the end line")
                rows = [screen.text(r).rstrip() for r in range(25)]
                self.assertIn(LOAD_BREAK, rows)
                self.assertNotIn(LOAD_FAILURE, rows)
                time.sleep(2)  # a restart would show by now
                self.assertEqual([self.box.screen().text(r).rstrip() for r in range(25)], rows)
                self.box.close()

    # Keys struck before the end screen shows do not restart the PC: here n
    # and x during the found animation, n answering the prompt. A key then
    # does, and the BIOS writes on from a fresh row (a slow disk keeps its
    # line in view).
    def test_keys_struck_before_the_end_do_not_restart_the_pc(self):
        self.box = Qemu(disk(self.folder, dosbox_test.TEST_ITEMS), reads_per_second=30)
        self.addCleanup(self.box.close)
        self.wait_for_title(timeout=30)
        self.start_playing()
        self.touch_items_until_kitten()
        self.box.keys("n", "x")
        self.assert_ended_at_the_prompt()
        time.sleep(2)  # a restart would show by now
        self.assertEqual(self.box.screen().text(0).rstrip(), ENDED)
        self.box.keys("space")
        screen = self.wait_for(lambda s: s.text(1).startswith("Booting from"), "the restart")
        self.assertEqual(screen.text(0).rstrip(), ENDED)
        self.wait_for_title(timeout=30)

    # A key struck during a load that fails does not restart the PC at once;
    # one struck on the failure screen does, on a blank screen, so that the
    # failure the restart meets again shows once.
    def test_the_failure_screen_restarts_on_a_new_key_and_shows_its_failure_once(self):
        short = b"".join((f"{i} " * 100).encode() + b"\r\n" for i in range(150))
        self.box = Qemu(disk(self.folder, short), reads_per_second=100)
        self.addCleanup(self.box.close)
        boot = self.wait_for(lambda s: any(s.text(r).startswith("Booting from")
                                           for r in range(25)), "the boot")
        self.box.keys("x")
        why = ITEM_FILE + r"150 lines; at least \d+ are"
        rows = self.assert_load_failed(why)
        self.assertEqual(rows[0], boot.text(0).rstrip(), "the boot's text above the failure")
        time.sleep(6)  # longer than the load: a restart would show by now
        self.assertEqual([self.box.screen().text(r).rstrip() for r in range(25)], rows)
        self.box.keys("space")
        self.wait_for(lambda s: s.text(0).startswith("Booting from") and
                      s.text(1).rstrip() == LOAD_FAILURE, "the restart's failure", timeout=30)
        rows = self.assert_load_failed(why)
        self.assertTrue(rows[0].startswith("Booting from"), rows[0])

    # Quit, then a key at once: the board dealt after the restart is another,
    # even when both boots fall within one second of the real-time clock.
    def test_quit_and_a_key_at_once_deal_a_new_board_each_time(self):
        self.run_game()
        boards = []
        for _ in range(6):
            screen = self.start_playing()
            boards.append("\n".join(screen.text(r) for r in range(3, 25)))
            self.box.keys("q")
            self.wait_for(lambda s: s.text(0).rstrip() == ENDED, "the end screen")
            self.box.keys("space")
            self.wait_for_title()
        for earlier, later in zip(boards, boards[1:]):
            self.assertNotEqual(earlier, later)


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
