#!/usr/bin/python3
"""The MS-DOS edition as a player meets it, in DOSBox under Xvfb: each test
has a display, a config and a C: folder of its own; xdotool types into the
DOSBox window, and the screen is read from DOSBox's screenshots (Ctrl-F5),
decoded cell for cell with the glyphs and colours learnt once from a
screenshot of CHART.EXE.

Usage: dosbox_test.py DOS_BUILD_DIR UNIX_GAME [unittest options]
UNIX_GAME, the Unix edition's binary, gives the title to compare with."""

import pathlib
import re
import sys
import time
import unittest
import zipfile

from dosbox import (BLACK, CELL_H, CELL_W, COLUMNS, GREY, LIGHT_RED, ROWS, WAIT, Cell,
                    Decoder, DosBox, batch, errorlevel_lines, wait_until)

SOURCE = pathlib.Path(__file__).resolve().parents[2]
sys.path.append(str(SOURCE / "tests" / "support"))
from edition_driver import (FOUND_TEXT, PROMPT_TEXT, SHOWN_LINES, START_PROMPT,  # noqa: E402
                            START_PROMPT_ROW, HarnessPlayer, Tmux, test_line, title_rows,
                            title_shown)

QBD = TOOLS = UNIX_GAME = ZIP = FREEDOS_ZIP = VERSION = None


def configure(build, unix_game=None):
    """Where the DOS build's programs are, the version it was built with
    (from the header CMake writes), and the Unix edition's game."""
    global QBD, TOOLS, UNIX_GAME, ZIP, FREEDOS_ZIP, VERSION
    build = pathlib.Path(build).resolve()
    header = (build / "generated" / "game" / "version.h").read_text()
    VERSION = re.search(r'version_text = "([^"]+)"', header).group(1)
    QBD = build / "game" / "QBD.EXE"
    ZIP = build / f"quillbarrowdance-{VERSION}-dos.zip"
    FREEDOS_ZIP = build / "QBD.ZIP"
    TOOLS = build / "tests" / "dos"
    UNIX_GAME = pathlib.Path(unix_game).resolve() if unix_game else None
    TITLE_ROWS.update(title_rows(VERSION))


TITLE_ROWS = {}  # configure
LOAD_FAILURE = b"Error: Loading NKI file failed\r\n"
LOAD_BREAK = b"quillbarrowdance: stopped by a break while reading the NKI file\r\n"

STEPS = DosBox.STEPS


TEST_ITEMS = b"".join(test_line(i).encode() + b"\r\n" for i in range(1, 221))


def unix_title():
    """The Unix edition's title screen in tmux: text and colours a row."""
    pane = Tmux([str(UNIX_GAME)], SOURCE)
    try:
        return pane.wait_for(title_shown, "the Unix edition's title")
    finally:
        pane.close()


def same_cell(shown, expected):
    if expected.glyph == " " and shown.glyph == " ":
        return shown.bg == expected.bg
    return shown == expected


class DosEdition(HarnessPlayer, unittest.TestCase):
    HEART = "\u2665"  # the glyph of the hearts as the screen shows them

    @classmethod
    def setUpClass(cls):
        box = DosBox({"CHART.EXE": (TOOLS / "CHART.EXE").read_bytes()}, ["CHART"])
        try:
            def chart_shown():
                image, _ = box.capture()
                # The chart is up once its last block, white, shows.
                pixel = image.convert("RGB").getpixel((15 * CELL_W + 4, 5 * CELL_H + 8))
                return image if pixel == (255, 255, 255) else None

            cls.decoder = Decoder(wait_until(chart_shown, WAIT, "the glyph chart"))
        finally:
            box.close()

    def start(self, files, commands, **options):
        self.box = DosBox(files, commands, decoder=self.decoder, **options)
        self.addCleanup(self.box.close)

    def screen(self):
        return self.box.screen()

    def wait_for(self, predicate, what, timeout=WAIT):
        return self.box.wait_for(predicate, what, timeout)

    # A run of the game from a batch file that notes its ERRORLEVEL and the
    # break vectors before and after.
    def run_game(self, items=TEST_ITEMS, setting=None, command="QBD"):
        files = {name: (TOOLS / name).read_bytes() for name in ("VECTORS.EXE", "DUMP.EXE")}
        files["QBD.EXE"] = QBD.read_bytes()
        lines = ["VECTORS > V1.TXT"]
        if setting is None:
            files["NKI/CLASSIC.NKI"] = items
        else:
            files["TEST.NKI"] = items
            lines.append(f"SET {setting}=C:\\TEST.NKI")
        lines += [command, "DUMP > D.TXT", *errorlevel_lines("EL.TXT"), "VECTORS > V2.TXT"]
        files["RUN.BAT"] = batch(*lines)
        self.start(files, ["RUN"])
        return self.wait_for(lambda s: s.text(START_PROMPT_ROW).startswith(START_PROMPT),
                             "the title")

    def prompt_shown(self):
        self.wait_for(lambda s: any(s.text(r).startswith("C:\\>") for r in range(ROWS)),
                      "DOS's prompt")

    def assert_ended_at_the_prompt(self):
        """Exit status 0, the screen cleared (as DUMP.EXE read it from B800h
        straight after) and DOS's prompt back, the break vectors as they
        were."""
        after = self.box.wait_for_file("V2.TXT")
        self.assertEqual(self.box.file("EL.TXT").strip(), b"0")
        self.assertRegex(after.decode(), r"^1B=\w+:\w+ 23=\w+:\w+ 24=\w+:\w+ \r\n$")
        # Only INT 1Bh: DOS puts 23h and 24h back itself as a program ends
        # (test_break_vectors_taken_and_given_back sees the game's own).
        self.assertEqual(after.split()[0], self.box.file("V1.TXT").split()[0])
        self.assertEqual(self.box.file("D.TXT"), (" " * COLUMNS + "\r\n").encode() * ROWS)
        # DOSBox's screenshot may still show rows above the prompt as they
        # were before the game cleared them; B800h itself is blank (above).
        self.prompt_shown()

    # The board, walked by the driver (tests/support/edition_driver.py).
    @staticmethod
    def board_shown(screen):
        return screen.text(2) == "-" * 80

    @property
    def harness(self):
        return self.box

    def found_sequence_times(self, touched):
        """The first screenshot of each stage of the found sequence, and its
        time in seconds after touched (the time.time() the touch was sent)."""
        firsts = {}
        deadline = time.monotonic() + WAIT
        while "prompt" not in firsts and time.monotonic() < deadline:
            screen = self.screen()
            frame = screen.text(1)[72:80]
            stage = None
            if screen.text(0).startswith(PROMPT_TEXT):
                stage = "prompt"
            elif screen.text(1).startswith(FOUND_TEXT):
                stage = "message"
            elif frame.strip() and frame.index("#") in range(4):
                stage = f"frame {frame.index('#') + 1}"
            if stage is not None:
                firsts.setdefault(stage, screen)
        return firsts, {stage: round(shot.written - touched, 2) for stage, shot in firsts.items()}

    # The tests.
    def test_title_cell_for_cell_as_the_unix_edition_shows_it(self):
        screen = self.run_game()
        if UNIX_GAME is not None:
            expected_rows = unix_title()
        else:
            expected_rows = []
            for row in range(ROWS):
                text, colour = TITLE_ROWS.get(row, ("", GREY))
                expected_rows.append([Cell(g, colour, BLACK) for g in text] +
                                     [Cell(" ", GREY, BLACK)] * (COLUMNS - len(text)))
        for row in range(ROWS):
            with self.subTest(row=row):
                wrong = [c for c in range(COLUMNS)
                         if not same_cell(screen.rows[row][c], expected_rows[row][c])]
                self.assertEqual(wrong, [], f"row {row}: {screen.text(row)!r}")
        self.assertEqual(screen.text(START_PROMPT_ROW).rstrip(), START_PROMPT)

    def test_play_a_step_a_touch_the_edge_and_q(self):
        self.run_game()
        screen = self.start_playing()
        self.assertEqual(screen.text(0).rstrip(), TITLE_ROWS[0][0])
        items = sum(1 for r in range(3, 25) for c in range(80) if screen[(c, r)].glyph != " ")
        self.assertEqual(items, 25, "24 items and the robot")

        # A step onto a free cell moves the robot and leaves a blank.
        key = next((k for k in STEPS if self.on_board(self.moved(self.robot, k))
                    and screen[self.moved(self.robot, k)].glyph == " "), None)
        self.assertIsNotNone(key, "the robot has a free cell beside it")
        before = self.robot
        screen = self.send_walk([key])
        self.assertEqual(screen[before].glyph, " ")

        # A touch shows the item's line of the test file, the robot stays.
        # Should the nearest item be the kitten, the found sequence runs, and
        # a y gives a new board to try again on.
        for _ in range(5):
            path = self.walk_to(screen, lambda spot: any(
                self.on_board(self.moved(spot, k)) and self.moved(spot, k) != self.robot
                and screen[self.moved(spot, k)].glyph != " " for k in STEPS))
            screen = self.blank_message_line(self.send_walk(path))
            key = next(k for k in STEPS if self.on_board(self.moved(self.robot, k))
                       and screen[self.moved(self.robot, k)].glyph != " ")
            self.box.keys(key)
            shown = self.wait_for(lambda s: s.text(1).strip() != "", "a description")
            if shown.text(1).startswith("test "):
                break
            self.wait_for(lambda s: s.text(0).startswith(PROMPT_TEXT), "the prompt")
            screen = self.start_playing("y")
        self.assertIn(shown.text(1)[:72], SHOWN_LINES)
        self.assertEqual([shown[(c, 1)].fg for c in range(72) if shown[(c, 1)].glyph != " "],
                         [GREY] * len(shown.text(1)[:72].rstrip().replace(" ", "")))
        self.assertEqual(shown[self.robot], Cell("#", GREY, BLACK))

        # Into the top edge twice: the robot stays, as the step down after
        # shows, which lands one row below the edge and changes nothing else.
        path = self.walk_to(shown, lambda spot: spot[1] == 3 and shown[(spot[0], 4)].glyph == " ")
        self.assertIsNotNone(path, "the top row can be reached")
        at_edge = self.blank_message_line(self.send_walk(path))
        top = self.robot
        self.box.keys("Up", "Up")
        below = self.send_walk(["Down"])
        changed = {(c, r) for r in range(ROWS) for c in range(COLUMNS)
                   if below[(c, r)] != at_edge[(c, r)]}
        self.assertEqual(changed, {top, self.robot})

        self.box.keys("q")
        self.assert_ended_at_the_prompt()

    # DOSBox takes no Ctrl-Break from xdotool (ctrl+Pause, ctrl+Break, Break and
    # ctrl+Scroll_Lock all tried): only Ctrl-C, which comes through INT 16h.
    def test_a_plain_c_is_ignored_and_ctrl_c_quits(self):
        self.run_game()
        screen = self.start_playing()
        self.box.keys("c", "shift+c")
        key = next((k for k in STEPS if self.on_board(self.moved(self.robot, k))
                    and screen[self.moved(self.robot, k)].glyph == " "), None)
        self.assertIsNotNone(key, "the robot has a free cell beside it")
        self.send_walk([key])  # the game goes on
        self.assertIsNone(self.box.file("V2.TXT"))
        self.box.keys("ctrl+c")
        self.assert_ended_at_the_prompt()

    def test_kitten_found_at_its_times_then_n(self):
        self.run_game(setting="nki\\classic.nki")  # no NKI folder: only the override serves
        self.start_playing()
        firsts, after = self.found_sequence_times(self.touch_items_until_kitten())
        print(f"\nfound sequence, seconds after the touch was sent: {after}", file=sys.stderr)
        # A stage after n waits of a second shows no earlier than that: each
        # wait ends at the clock advance nearest its end, up to half an advance
        # and a hundredth early, and the first may begin up to an advance
        # after its clock reading.
        for stage, waits in [("frame 2", 1), ("frame 3", 2), ("frame 4", 3), ("message", 4),
                             ("prompt", 5)]:
            with self.subTest(stage=stage):
                self.assertIn(stage, firsts)
                self.assertGreater(after[stage], waits * 0.96 - 0.06)
        message = firsts["message"]
        self.assertEqual(message.rows[0][75:77], [Cell(self.HEART, LIGHT_RED, BLACK)] * 2)
        self.assertEqual([c.fg for c in message.rows[1][:35]],
                         [GREY if g != " " else None for g in FOUND_TEXT])
        self.box.keys("n")
        self.assert_ended_at_the_prompt()

    def test_keys_typed_during_the_animation_wait_their_turn(self):
        self.run_game()
        self.start_playing()
        self.touch_items_until_kitten()
        # y answers the prompt once it comes; q then ends the next game.
        self.box.keys("y", "q")
        self.assertIsNone(self.box.file("V2.TXT"), "the animation is still running")
        self.assert_ended_at_the_prompt()

    # DOS looks for Ctrl-C during a file read only with BREAK ON, DOSBox never.
    # 64 MiB with no line end take over a minute to read, and read whole they
    # are one line too few: ERRORLEVEL 1. Ctrl-C a moment in ends the load.
    def test_ctrl_c_during_the_load_ends_it_with_status_0(self):
        self.start({"QBD.EXE": QBD.read_bytes(),
                    "RUN.BAT": batch("ECHO go > GO.TXT", "QBD --items C:\\HUGE.NKI > OUT.TXT",
                                     *errorlevel_lines("EL.TXT"))},
                   ["RUN"], zero_files={"HUGE.NKI": 64 << 20})
        self.box.wait_for_file("GO.TXT")
        time.sleep(1)
        self.box.keys("ctrl+c")
        self.assertEqual(self.box.wait_for_file("EL.TXT").strip(), b"0")
        self.assertEqual(self.box.file("OUT.TXT"), LOAD_BREAK)
        self.prompt_shown()

    def test_the_machine_as_the_game_finds_it(self):
        """The tick count's halves in their order; the FPU's control word
        after start-up; a BIOS that lists no FPU refused (DOSBox cannot take
        the FPU itself away)."""
        probes = ("TICKS.EXE", "FPUCW.EXE", "NOFPU.EXE")
        files = {name: (TOOLS / name).read_bytes() for name in probes}
        files.update({"QBD.EXE": QBD.read_bytes(), "NKI/CLASSIC.NKI": TEST_ITEMS,
                      "RUN.BAT": batch("TICKS > TICKS.TXT", "FPUCW > FPUCW.TXT", "NOFPU",
                                       "QBD > NOFPU.TXT", *errorlevel_lines("NOFPU.EL"))})
        self.start(files, ["RUN"])
        with self.subTest("ticks: CX high, DX low"):
            high, low = self.box.wait_for_file("TICKS.TXT").split()
            self.assertEqual(int(high, 16), 0x000F)
            self.assertIn(int(low, 16), range(0xABCD, 0xABCD + 3))
        with self.subTest("FPU control word"):
            self.assertEqual(int(self.box.wait_for_file("FPUCW.TXT"), 16), 0x027F)
        with self.subTest("no FPU"):
            self.assertEqual(self.box.wait_for_file("NOFPU.EL").strip(), b"1")
            self.assertEqual(self.box.file("NOFPU.TXT"), b"")
            self.wait_for(lambda s: any(s.text(r).startswith("quillbarrowdance needs a maths")
                                        for r in range(ROWS)), "the FPU's refusal")

    def test_break_vectors_taken_and_given_back(self):
        """Within one program, as DOS restores INT 23h and 24h at its end:
        all three vectors point into the program while taken and are as
        before once given back; the critical-error handler answers "fail"
        (AL=3), so a failed disk call returns an error to the game."""
        self.start({"BREAKS.EXE": (TOOLS / "BREAKS.EXE").read_bytes(),
                    "RUN.BAT": batch("BREAKS > B.TXT")}, ["RUN"])
        lines = self.box.wait_for_file("B.TXT").decode().lower().split("\r\n")
        vectors = [dict(v.split("=") for v in line.split()) for line in lines[:3]]
        before, taken, after = vectors
        segment = lines[3].removeprefix("cs=")
        self.assertEqual(sorted(before), ["1b", "23", "24"])
        self.assertEqual(after, before)
        for number in ("1b", "23", "24"):
            with self.subTest(vector=number):
                self.assertNotEqual(taken[number], before[number])
                self.assertEqual(taken[number].split(":")[0], segment)
        self.assertEqual(taken["1b"], taken["23"], "Ctrl-Break and Ctrl-C: one handler")
        self.assertNotEqual(taken["24"], taken["23"])
        self.assertEqual(lines[4], "answer=3")

    def test_the_players_cursor_shape_given_back(self):
        """Shapes of the player's own (a full block, then two lines), not
        DOS's usual one, are the shapes after a game."""
        self.start({"CURSOR.EXE": (TOOLS / "CURSOR.EXE").read_bytes(), "QBD.EXE": QBD.read_bytes(),
                    "NKI/CLASSIC.NKI": TEST_ITEMS,
                    "RUN.BAT": batch("CURSOR 0007", "QBD", "CURSOR > C1.TXT", "CURSOR 0d0e",
                                     "QBD", "CURSOR > C2.TXT")}, ["RUN"])
        for name, shape in (("C1.TXT", 0x0007), ("C2.TXT", 0x0D0E)):
            self.wait_for(title_shown, "the title")
            self.start_playing()
            self.box.keys("q")
            self.assertEqual(int(self.box.wait_for_file(name), 16), shape)

    def test_43_and_50_rows_are_refused(self):
        """Text mode 3 with the 8x8 font has 43 or 50 rows, not the 25 the
        game draws: ERRORLEVEL 1, nothing on standard output, and the mode
        as the player set it."""
        lines = []
        for rows in (43, 50):
            lines += [f"ROWS {rows} > R{rows}.TXT", f"QBD > Q{rows}.TXT",
                      *errorlevel_lines(f"E{rows}.TXT"), f"ROWS > A{rows}.TXT", "ROWS 25"]
        lines.append("ECHO done > DONE.TXT")
        self.start({"QBD.EXE": QBD.read_bytes(), "NKI/CLASSIC.NKI": TEST_ITEMS,
                    "ROWS.EXE": (TOOLS / "ROWS.EXE").read_bytes(),
                    "RUN.BAT": batch(*lines)}, ["RUN"])
        self.box.wait_for_file("DONE.TXT")
        for rows in (43, 50):
            with self.subTest(rows=rows):
                self.assertEqual(self.box.file(f"R{rows}.TXT").strip(), str(rows).encode())
                self.assertEqual(self.box.file(f"A{rows}.TXT").strip(), str(rows).encode())
                self.assertEqual(self.box.file(f"E{rows}.TXT").strip(), b"1")
                self.assertEqual(self.box.file(f"Q{rows}.TXT"), b"")

    def test_item_files_refused_in_words(self):
        """A folder named as the item file and one not there: ERRORLEVEL 1,
        the load failure on standard output and the reason, in DOS's words,
        on the screen. (DOSBox says a missing folder is a missing file.)"""
        cases = [("C:\\DIR.NKI", "A directory, not a file"), ("C:\\NONE.NKI", "File not found")]
        lines = []
        for n, (name, _) in enumerate(cases):
            lines += ["CLS", f"QBD --items {name} > F{n}.TXT", *errorlevel_lines(f"E{n}.TXT"),
                      f"DUMP > D{n}.TXT"]
        self.start({"QBD.EXE": QBD.read_bytes(), "DUMP.EXE": (TOOLS / "DUMP.EXE").read_bytes(),
                    "DIR.NKI/KEEP.TXT": b"", "RUN.BAT": batch(*lines, "ECHO done > DONE.TXT")},
                   ["RUN"])
        self.box.wait_for_file("DONE.TXT")
        for n, (name, reason) in enumerate(cases):
            with self.subTest(name=name):
                self.assertEqual(self.box.file(f"E{n}.TXT").strip(), b"1")
                self.assertEqual(self.box.file(f"F{n}.TXT"), LOAD_FAILURE)
                self.assertIn(f"quillbarrowdance: {name}: {reason} ",
                              self.box.file(f"D{n}.TXT").decode("ascii"))

    def test_the_runtime_on_the_real_cpu(self):
        self.start({"RUNTIME.EXE": (TOOLS / "RUNTIME.EXE").read_bytes(),
                    "RUN.BAT": batch("RUNTIME > RT.TXT", *errorlevel_lines("EL.TXT"))}, ["RUN"])
        self.assertEqual(self.box.wait_for_file("EL.TXT").strip(), b"0", self.box.file("RT.TXT"))
        self.assertEqual(self.box.file("RT.TXT"), b"checked\r\n")

    # Mode 2 is mode 3 with the colour burst off: the same 80x25 text.
    def test_after_mode_bw80_the_game_plays(self):
        self.start({"QBD.EXE": QBD.read_bytes(), "BW80.EXE": (TOOLS / "BW80.EXE").read_bytes(),
                    "NKI/CLASSIC.NKI": TEST_ITEMS,
                    "RUN.BAT": batch("BW80", "QBD", *errorlevel_lines("EL.TXT"))}, ["RUN"])
        self.wait_for(title_shown, "the title")
        self.start_playing()
        self.box.keys("q")
        self.assertEqual(self.box.wait_for_file("EL.TXT").strip(), b"0")

    # The override's name is the whole name: a longer one is another variable.
    def test_a_longer_name_does_not_override(self):
        self.start({"QBD.EXE": QBD.read_bytes(), "NKI/CLASSIC.NKI": TEST_ITEMS,
                    "SHORT.NKI": b"".join(TEST_ITEMS.split(b"\r\n")[:10]),
                    "RUN.BAT": batch("SET NKI\\CLASSIC.NKIX=C:\\SHORT.NKI", "QBD")}, ["RUN"])
        self.wait_for(title_shown, "the title")

    def test_command_lines_and_item_files(self):
        """One batch of cases, each with its output and ERRORLEVEL in files
        of its own. C:\\GAME holds the game and a good item file, C:\\BARE
        the game alone, C:\\HERE a short item file; the override takes the
        place of them all."""
        override = "SET nki\\classic.nki="
        version_line = f"quillbarrowdance {VERSION}\r\n".encode()
        long_option = "--" + "x" * 118
        long_name = "C:\\" + "ABCDEFGH\\" * 12 + "X.NKI"
        cases = [
            # name, folder, SET line, arguments, output, ERRORLEVEL
            ("MISSING", "\\", None, "", LOAD_FAILURE, b"1", "BARE"),  # none beside it either
            ("FIRST", "\\HERE", None, "", LOAD_FAILURE, b"1"),  # though one is beside it
            ("OVERRIDE", "\\", override + "C:\\SHORT.NKI", "", LOAD_FAILURE, b"1"),
            ("SHORT", "\\GAME", override + "C:\\SHORT.NKI", "", LOAD_FAILURE, b"1"),
            ("UPPER", "\\GAME", "SET NKI\\CLASSIC.NKI=C:\\NONE.NKI", "", LOAD_FAILURE, b"1"),
            ("MIXED", "\\GAME", "SET Nki\\Classic.Nki=C:\\NONE.NKI", "", LOAD_FAILURE, b"1"),
            ("ITEMS", "\\GAME", None, "--items C:\\SHORT.NKI", LOAD_FAILURE, b"1"),
            ("VERSION", "\\GAME", None, "--version", version_line, b"0"),
            ("HELP", "\\GAME", None, "/?", None, b"0"),
            ("BOGUS", "\\GAME", None, "--bogus", b"", b"2"),  # the complaint is on the screen
            ("COLOURS", "\\GAME", None, "--colours pc", b"", b"2"),  # only the terminal's
            ("COLOURS2", "\\GAME", None, "--colours=pc", b"", b"2"),
            ("LONG", "\\GAME", None, long_option, b"", b"2"),
            ("LONGNAME", "\\GAME", None, "--items " + long_name, LOAD_FAILURE, b"1"),
        ]
        lines = []
        for name, folder, setting, arguments, _, _, *game in cases:
            lines.append(f"CD {folder}")
            if setting is not None:
                lines.append(setting)
            lines += [f"C:\\{game[0] if game else 'GAME'}\\QBD {arguments} > C:\\{name}.TXT",
                      *errorlevel_lines(f"C:\\{name}.EL")]
            if setting is not None:
                lines.append(setting.split("=")[0] + "=")
        lines += ["C:\\DUMP > C:\\SCREEN.TXT", "ECHO done > C:\\DONE.TXT"]
        short = b"".join(TEST_ITEMS.split(b"\r\n")[:10])
        self.start({"GAME/QBD.EXE": QBD.read_bytes(), "GAME/NKI/CLASSIC.NKI": TEST_ITEMS,
                    "BARE/QBD.EXE": QBD.read_bytes(), "HERE/NKI/CLASSIC.NKI": short,
                    "SHORT.NKI": short, "DUMP.EXE": (TOOLS / "DUMP.EXE").read_bytes(),
                    "RUN.BAT": batch(*lines)}, ["RUN"])
        self.box.wait_for_file("DONE.TXT")
        # The complaints on the screen, the long option's cut to stay in 79
        # columns: the row after it is the next complaint's.
        rows = [row.rstrip() for row in self.box.file("SCREEN.TXT").decode("ascii").split("\r\n")]
        for complaint in ["quillbarrowdance: unknown option '--bogus'; try --help",
                          "quillbarrowdance: unknown option '--colours'; try --help",
                          "quillbarrowdance: unknown option '--colours=pc'; try --help",
                          "quillbarrowdance: unknown option '--" + "x" * 22 + "...'; try --help"]:
            with self.subTest(complaint=complaint):
                self.assertIn(complaint, rows)
        self.assertEqual(rows[rows.index("quillbarrowdance: unknown option '--bogus'; try --help")
                              + 1:][:3], [
            "quillbarrowdance: unknown option '--colours'; try --help",
            "quillbarrowdance: unknown option '--colours=pc'; try --help",
            "quillbarrowdance: unknown option '--" + "x" * 22 + "...'; try --help"])
        # So is a long name in the load's failure.
        said = rows[rows.index("quillbarrowdance: unknown option '--" + "x" * 22 +
                               "...'; try --help") + 1]
        self.assertRegex(said, r"^quillbarrowdance: C:\\ABCDEFGH\\ABC[A-H\\]*\.\.\.: \w[\w ]+$")
        self.assertEqual(len(said), 79)
        self.assertEqual(rows[rows.index(said) + 1], "")
        for name, _, _, _, output, level, *_ in cases:
            with self.subTest(case=name):
                self.assertEqual(self.box.file(f"{name}.EL").strip(), level)
                shown = self.box.file(f"{name}.TXT")
                if output is None:
                    self.assertTrue(shown.startswith(b"Usage: QBD [--items FILE]\r\n"), shown)
                    self.assertNotIn(b"\r\r", shown)
                    self.assertIn(b"SET NKI\\CLASSIC.NKI=", shown)
                    self.assertLessEqual(max(map(len, shown.split(b"\r\n"))), 79, shown)
                else:
                    self.assertEqual(shown, output)

    # An answer that cannot be written, as on a full disk (FULLOUT.EXE runs
    # the game on a standard output that takes nothing: DOSBox's drives take
    # every write), says why on the screen and ends with ERRORLEVEL 1.
    def test_an_answer_to_a_full_disk_says_why(self):
        lines = []
        for name, arguments in [("V", "--version"), ("H", "/?")]:
            lines += [f"FULLOUT C:\\QBD.EXE {arguments}", *errorlevel_lines(f"{name}.EL")]
        self.start({"QBD.EXE": QBD.read_bytes(), "DUMP.EXE": (TOOLS / "DUMP.EXE").read_bytes(),
                    "FULLOUT.EXE": (TOOLS / "FULLOUT.EXE").read_bytes(),
                    "RUN.BAT": batch(*lines, "DUMP > D.TXT")}, ["RUN"])
        screen = self.box.wait_for_file("D.TXT").decode("ascii")
        rows = [row.rstrip() for row in screen.split("\r\n")]
        said = [row for row in rows if row.startswith("quillbarrowdance")]
        self.assertEqual(said, ["quillbarrowdance: standard output: No space left on device"] * 2,
                         "\n".join(rows))
        for name in "VH":
            with self.subTest(answer=name):
                self.assertEqual(self.box.file(f"{name}.EL").strip(), b"1")

    def play_a_board_then_quit(self):
        self.wait_for(title_shown, "the title")
        self.start_playing()
        self.box.keys("q")
        self.assertEqual(self.box.wait_for_file("EL.TXT").strip(), b"0")

    # Installed in a directory of its own and on PATH, the game plays from
    # any other: its item file is found beside QBD.EXE.
    def test_started_through_path_from_another_directory(self):
        self.start({"GAMES/QBD/QBD.EXE": QBD.read_bytes(),
                    "GAMES/QBD/NKI/CLASSIC.NKI": TEST_ITEMS, "PLAY/HERE.TXT": b"",
                    "RUN.BAT": batch("PATH C:\\GAMES\\QBD", "CD \\PLAY", "QBD",
                                     *errorlevel_lines("C:\\EL.TXT"))}, ["RUN"])
        self.play_a_board_then_quit()

    # The FreeDOS package unpacked under %DOSDIR%, as FDNPKG installs it: the
    # batch file in LINKS, which is on PATH, starts the game from anywhere.
    def test_the_freedos_package_plays_through_its_links_batch_file(self):
        with zipfile.ZipFile(FREEDOS_ZIP) as package:
            files = {"FDOS/" + name: package.read(name) for name in package.namelist()}
        self.assertEqual(sorted(files), [
            "FDOS/APPINFO/QBD.LSM", "FDOS/DOC/QBD/FILE_ID.DIZ", "FDOS/DOC/QBD/LICENSE.TXT",
            "FDOS/DOC/QBD/NEWS.TXT", "FDOS/DOC/QBD/README.TXT", "FDOS/GAMES/QBD/NKI/CLASSIC.NKI",
            "FDOS/GAMES/QBD/QBD.EXE", "FDOS/LINKS/QBD.BAT"])
        self.assertEqual(files["FDOS/GAMES/QBD/QBD.EXE"], QBD.read_bytes())
        files["PLAY/HERE.TXT"] = b""
        files["RUN.BAT"] = batch("SET DOSDIR=C:\\FDOS", "PATH C:\\FDOS\\LINKS", "CD \\PLAY",
                                 "CALL QBD", *errorlevel_lines("C:\\EL.TXT"))
        self.start(files, ["RUN"])
        self.play_a_board_then_quit()

    # A refused argument is named on the screen with its control bytes shown
    # as "?": ESC, and 0x9B, a CSI to a terminal that takes 8-bit controls.
    def test_control_bytes_of_a_refused_argument_show_as_question_marks(self):
        run = (b"@ECHO OFF\r\nQBD --bogus\x1b[2J\x9bX\r\nDUMP > D.TXT\r\n"
               b"ECHO done > DONE.TXT\r\n")
        self.start({"QBD.EXE": QBD.read_bytes(), "NKI/CLASSIC.NKI": TEST_ITEMS,
                    "DUMP.EXE": (TOOLS / "DUMP.EXE").read_bytes(), "RUN.BAT": run}, ["RUN"])
        self.box.wait_for_file("DONE.TXT")
        rows = self.box.file("D.TXT").decode("ascii").splitlines()
        said = [row.rstrip() for row in rows if "quillbarrowdance" in row]
        self.assertEqual(said, ["quillbarrowdance: unknown option '--bogus?[2J?X'; try --help"],
                         "\n".join(rows))

    def test_the_zip_unpacked_plays(self):
        with zipfile.ZipFile(ZIP) as package:
            files = {name: package.read(name) for name in package.namelist()}
        self.assertEqual(sorted(files), ["APPINFO/QBD.LSM", "FILE_ID.DIZ", "LICENSE.TXT",
                                         "NEWS.TXT", "NKI/CLASSIC.NKI", "QBD.EXE", "README.TXT"])
        self.assertEqual(files["QBD.EXE"], QBD.read_bytes())
        self.assertEqual(files["NEWS.TXT"].replace(b"\r\n", b"\n"),
                         (SOURCE / "NEWS").read_bytes())
        for name in ("LICENSE.TXT", "NEWS.TXT", "NKI/CLASSIC.NKI", "README.TXT", "FILE_ID.DIZ",
                     "APPINFO/QBD.LSM"):
            with self.subTest(name=name):
                self.assertNotIn(b"\n", files[name].replace(b"\r\n", b""), "CR LF only")
        self.assertIn(b"MIT", files["LICENSE.TXT"])
        self.start({**files, "RUN.BAT": batch("QBD")}, ["RUN"])
        self.wait_for(lambda s: s.text(START_PROMPT_ROW).startswith(START_PROMPT), "the title")

    # On a Hercules card: ERRORLEVEL 1 and one line on its screen at B000h
    # that says what the game needs, within 79 columns.
    def test_a_screen_not_in_colour_text_mode_is_refused(self):
        self.box = DosBox({"QBD.EXE": QBD.read_bytes(), "NKI/CLASSIC.NKI": TEST_ITEMS,
                           "DUMP.EXE": (TOOLS / "DUMP.EXE").read_bytes(),
                           "RUN.BAT": batch("QBD", *errorlevel_lines("EL.TXT"),
                                            "DUMP MONO > D.TXT", "ECHO done > DONE.TXT")},
                          ["RUN"], machine="hercules", decoder=self.decoder)
        self.addCleanup(self.box.close)
        self.assertEqual(self.box.wait_for_file("EL.TXT").strip(), b"1")
        self.box.wait_for_file("DONE.TXT")
        rows = self.box.file("D.TXT").decode("ascii").splitlines()
        said = [row.rstrip() for row in rows if "quillbarrowdance" in row]
        self.assertEqual(said, ["quillbarrowdance: the game needs a colour adapter in 80x25 "
                                "text mode"], "\n".join(rows))
        self.assertTrue(all(len(row.rstrip(" .")) <= 79 for row in rows), "\n".join(rows))


if __name__ == "__main__":
    configure(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)  # e.g. -k kitten
