#!/usr/bin/python3
"""The pictures in docs/pictures/ still show what their edition shows: each
edition brought to the screen its pictures show (tests/pictures/pictures.py),
and that screen compared with the one each PNG carries, the whole title, a
board's frame. When a test fails, tools/make-pictures makes them again.

    pictures_test.py EDITION NAME=PATH...
        terminal game=GAME | web site=FOLDER | dos qbd=QBD.EXE chart=CHART.EXE
        | bare image=IMG
"""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pictures  # noqa: E402

EDITION = sys.argv[1]
PROGRAMS = {name: pathlib.Path(path).resolve()
            for name, path in (argument.split("=", 1) for argument in sys.argv[2:])}


class Pictures(unittest.TestCase):
    def test_each_picture_shows_the_screen_the_edition_shows(self):
        shown = [p for p in pictures.PICTURES if p[1] == EDITION]
        self.assertTrue(shown, f"no pictures of {EDITION}")
        for name, edition, kind in shown:
            with self.subTest(picture=name):
                stored = pictures.stored_view(name, kind)
                self.assertEqual(stored, pictures.current_view(name, edition, kind, PROGRAMS),
                                 f"docs/pictures/{name} shows another screen than the "
                                 f"{edition} edition now: run tools/make-pictures {edition}")

    def test_the_help_picture_is_the_top_of_the_terminal_board(self):
        if EDITION != "terminal":
            self.skipTest("a picture of the terminal")
        from PIL import Image, ImageChops, ImageStat
        with Image.open(pictures.FOLDER / "terminal-board.png") as board, \
                Image.open(pictures.FOLDER / pictures.HELP_PICTURE) as top:
            self.assertEqual(top.size, (board.width, board.height * 9 // 25))
            # Its 16 colours only round the font's soft edges.
            difference = ImageChops.difference(top.convert("RGB"),
                                               board.convert("RGB").crop((0, 0, *top.size)))
            self.assertLess(max(ImageStat.Stat(difference).mean), 2)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
