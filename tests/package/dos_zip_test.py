#!/usr/bin/python3
"""The MS-DOS edition's ZIP as a DOS user keeps and reads it: an 8.3 name
beside the Unix-style one, the same bytes under both; 8.3 names inside;
FILE_ID.DIZ and APPINFO\\QBD.LSM in their shapes; README.TXT saying first
what a player needs; and every line QBD.EXE prints within 79 columns. And
the FreeDOS package, the same files in FreeDOS's layout.

    dos_zip_test.py BUILD [TEST...]    (the dos preset's build folder)
"""
import pathlib
import re
import sys
import unittest
import zipfile

BUILD = pathlib.Path(sys.argv[1])
VERSION = re.search(r'version_text = "([^"]+)"',
                    (BUILD / "generated" / "game" / "version.h").read_text()).group(1)


class DosZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.short = BUILD / ("QBD%s.ZIP" % VERSION.replace(".", ""))
        with zipfile.ZipFile(cls.short) as archive:
            cls.files = {name: archive.read(name) for name in archive.namelist()}

    def lines(self, name):
        return self.files[name].decode("ascii").split("\r\n")

    def test_an_8_3_name_and_the_unix_style_copy(self):
        self.assertRegex(self.short.name, r"^[A-Z0-9_]{1,8}\.ZIP$")
        self.assertEqual(self.short.read_bytes(),
                         (BUILD / ("quillbarrowdance-%s-dos.zip" % VERSION)).read_bytes())
        for name in self.files:
            with self.subTest(name=name):
                for part in name.split("/"):
                    self.assertRegex(part, r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")

    def test_file_id_diz_ten_lines_of_45_at_most(self):
        lines = self.lines("FILE_ID.DIZ")
        self.assertEqual(lines[-1], "", "ends with a line end")
        self.assertLessEqual(len(lines) - 1, 10)
        self.assertTrue(all(len(line) <= 45 for line in lines), lines)
        self.assertIn("quillbarrowdance %s" % VERSION, lines[0])

    def test_lsm_in_the_freedos_layout(self):
        lines = self.lines("APPINFO/QBD.LSM")
        self.assertEqual(lines[0], "Begin3")
        self.assertEqual(lines[-2:], ["End", ""])
        fields = {}
        for line in lines[1:-2]:
            field = re.match(r"^([A-Z][A-Za-z-]*):\s+(\S.*)$", line)
            if field:
                fields[field.group(1)] = field.group(2)
            else:  # a continued value is indented
                self.assertRegex(line, r"^\s+\S")
        for needed in ["Title", "Version", "Entered-date", "Description", "Keywords",
                       "Author", "Maintained-by", "Platforms", "Copying-policy"]:
            self.assertIn(needed, fields)
        self.assertEqual(fields["Title"], "quillbarrowdance")
        self.assertEqual(fields["Version"], VERSION)
        self.assertRegex(fields["Entered-date"], r"^\d{4}-\d\d-\d\d$")
        self.assertIn("MIT", fields["Copying-policy"])
        self.assertIn("DOS", fields["Platforms"])

    def test_readme_says_first_what_a_player_needs(self):
        # What a 25-row screen shows of it at once, beside the prompt.
        first = "\r\n".join(self.lines("README.TXT")[:23])
        for needed in ["QBD", "dosbox", "arrow keys", "Ctrl-C", "Y or N",
                       "NKI\\CLASSIC.NKI", "--items", "SET NKI\\CLASSIC.NKI=",
                       "LICENSE.TXT", "QBD /?", "colour adapter", "80x25"]:
            self.assertIn(needed, first)

    def test_every_text_line_fits_79_columns(self):
        for name in ["README.TXT", "FILE_ID.DIZ", "APPINFO/QBD.LSM"]:
            with self.subTest(name=name):
                self.assertLessEqual(max(map(len, self.lines(name))), 79)

    def test_the_freedos_package_in_its_layout(self):
        """QBD.ZIP, named like its LSM, and its Unix-style copy: the same
        game, texts and LSM under the folders FDNPKG installs, 8.3 names, CR
        LF ends, and a LINKS batch file that starts the game under %DOSDIR%
        with the player's arguments."""
        package = BUILD / "QBD.ZIP"
        self.assertEqual(package.read_bytes(),
                         (BUILD / ("quillbarrowdance-%s-freedos.zip" % VERSION)).read_bytes())
        with zipfile.ZipFile(package) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        self.assertEqual(files, {
            "APPINFO/QBD.LSM": self.files["APPINFO/QBD.LSM"],
            "GAMES/QBD/QBD.EXE": self.files["QBD.EXE"],
            "GAMES/QBD/NKI/CLASSIC.NKI": self.files["NKI/CLASSIC.NKI"],
            "LINKS/QBD.BAT": files.get("LINKS/QBD.BAT"),
            "DOC/QBD/README.TXT": self.files["README.TXT"],
            "DOC/QBD/LICENSE.TXT": self.files["LICENSE.TXT"],
            "DOC/QBD/NEWS.TXT": self.files["NEWS.TXT"],
            "DOC/QBD/FILE_ID.DIZ": self.files["FILE_ID.DIZ"]})
        self.assertEqual(files["LINKS/QBD.BAT"],
                         b"@%DOSDIR%\\GAMES\\QBD\\QBD.EXE %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n")
        for name in files:
            for part in name.split("/"):
                self.assertRegex(part, r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")

    def test_every_line_qbd_exe_prints_fits_79_columns(self):
        # Its texts end their lines in LF or CR LF (DOS's own print ends
        # them in $); a line longer than 79 would wrap on an 80 column screen.
        texts = re.findall(rb"[\x20-\x7e\r\n]{8,}", self.files["QBD.EXE"])
        lines = [line.rstrip(b"\r") for text in texts
                 for line in re.split(rb"\n\$?", text)[:-1]]
        self.assertGreater(len(lines), 20)
        self.assertEqual([line for line in lines if len(line) > 79], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])  # e.g. DosZip.test_lsm_in_the_freedos_layout
