#!/usr/bin/python3
"""The Windows edition's ZIP as a player unpacks it: the stripped .exe with
its icon, version and manifest, the item file, README.TXT and LICENSE.TXT
with CR LF line ends.

    windows_zip_test.py ZIP VERSION OBJDUMP WINDRES LICENSE
"""
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

ZIP, VERSION, OBJDUMP, WINDRES, LICENSE = sys.argv[1:6]
TOP = "quillbarrowdance-%s-windows-x64/" % VERSION


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(ZIP) as archive:
            cls.names = sorted(archive.namelist())
            archive.extractall(cls.folder.name)
        cls.exe = cls.folder.name + "/" + TOP + "quillbarrowdance.exe"

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def read(self, name):
        with open(self.folder.name + "/" + TOP + name, "rb") as file:
            return file.read()

    def test_holds_the_exe_items_readme_and_licence(self):
        files = [n for n in self.names if not n.endswith("/")]
        self.assertEqual(files, sorted(TOP + n for n in [
            "LICENSE.TXT", "README.TXT", "nki/classic.nki",
            "quillbarrowdance.exe"]))

    def test_texts_end_their_lines_with_cr_lf(self):
        for name in ["LICENSE.TXT", "README.TXT", "nki/classic.nki"]:
            with self.subTest(name):
                text = self.read(name)
                self.assertGreater(text.count(b"\r\n"), 10)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
        with open(LICENSE, "rb") as file:
            licence = file.read()
        self.assertEqual(self.read("LICENSE.TXT").replace(b"\r\n", b"\n"),
                         licence)

    def test_readme_names_items_option_and_licence(self):
        readme = self.read("README.TXT").decode("ascii")
        for needed in ["--items", "LICENSE.TXT", "MIT", "beside quillbarrowdance.exe",
                       "SetEnvironmentVariable('nki\\classic.nki',"]:
            self.assertIn(needed, readme)

    def test_exe_is_stripped(self):
        sections = subprocess.run([OBJDUMP, "-h", self.exe], check=True,
                                  capture_output=True, text=True).stdout
        names = re.findall(r"^\s*\d+\s+(\S+)", sections, re.M)
        self.assertIn(".rsrc", names)
        self.assertEqual([n for n in names if n.startswith(".debug")], [])

    def test_resources_give_version_icon_and_manifest(self):
        rc = subprocess.run([WINDRES, "-i", self.exe, "-O", "rc"],
                            check=True, capture_output=True,
                            text=True).stdout
        numbers = VERSION.replace(".", ", ") + ", 0"
        for needed in [
                "FILEVERSION " + numbers, "PRODUCTVERSION " + numbers,
                '"FileVersion", "%s"' % VERSION,
                '"ProductVersion", "%s"' % VERSION,
                '"ProductName", "quillbarrowdance"',
                '"CompanyName", "the quillbarrowdance developers"',
                '"OriginalFilename", "quillbarrowdance.exe"',
                'level=""asInvoker""']:
            self.assertIn(needed, rc)
        self.assertRegex(rc, r'"FileDescription", "[^"]+"')
        self.assertRegex(rc, r'"LegalCopyright", "[^"]*2026 the '
                         r'quillbarrowdance developers[^"]*MIT[^"]*"')
        # One icon of several sizes, from 16 to 256 (stored as 0).
        group = re.search(r"RT_GROUP_ICON \*/\nBEGIN\n(.*?)\nEND", rc, re.S)
        self.assertIsNotNone(group)
        sizes = re.findall(r'"\\(\d{3})\\\d{3}\\000\\000", 1, 32,',
                           group.group(1))
        self.assertEqual(sizes[0], "020")  # 16, in octal
        self.assertIn("000", sizes)  # 256
        self.assertGreaterEqual(len(sizes), 5)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
