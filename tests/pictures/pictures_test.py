#!/usr/bin/python3
"""The pictures in docs/pictures/ still show what their edition shows: each
edition brought to the screen its pictures show (tests/pictures/pictures.py),
and that screen compared with the one each PNG carries, the whole title, a
board's frame. When a test fails, tools/make-pictures makes them again.
Beside them, where the game is shown elsewhere: the page's help picture and
the page's description.

    pictures_test.py EDITION NAME=PATH...
        terminal game=GAME | web site=FOLDER | dos qbd=QBD.EXE chart=CHART.EXE
        | bare image=IMG
"""
import pathlib
import re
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

    def test_the_page_help_alone_shows_the_help_picture(self):
        if EDITION != "web":
            self.skipTest("the page's folder")
        site = PROGRAMS["site"]
        self.assertEqual((site / pictures.HELP_PICTURE).read_bytes(),
                         (pictures.FOLDER / pictures.HELP_PICTURE).read_bytes())
        self.assertIn(f'<img src="{pictures.HELP_PICTURE}"', (site / "help.html").read_text())
        # Its size as the help gives it, so the text does not move as it loads.
        from PIL import Image
        with Image.open(site / pictures.HELP_PICTURE) as image:
            self.assertIn('width="%d" height="%d"' % image.size, (site / "help.html").read_text())
        for first in ["index.html", "page.js", "service-worker.js"]:
            self.assertNotIn(pictures.HELP_PICTURE, (site / first).read_text(), first)

    def test_the_page_says_what_it_is_where_it_is_listed(self):
        if EDITION != "web":
            self.skipTest("the page's folder")
        head = (PROGRAMS["site"] / "index.html").read_text().split("</head>")[0]
        described = re.search(r'<meta name="description" content="([^"]{50,160})">', head)
        self.assertIsNotNone(described, "a meta description of 50 to 160 characters")
        self.assertIn("robot", described.group(1))

    def test_the_help_picture_is_the_top_of_the_dos_board(self):
        if EDITION != "dos":
            self.skipTest("a picture of the DOS edition")
        from PIL import Image
        with Image.open(pictures.FOLDER / "dos.png") as board, \
                Image.open(pictures.FOLDER / pictures.HELP_PICTURE) as top:
            self.assertEqual(top.size, (board.width, board.height * pictures.HELP_ROWS // 25))
            self.assertEqual(top.convert("RGB").tobytes(),
                             board.convert("RGB").crop((0, 0, *top.size)).tobytes())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
