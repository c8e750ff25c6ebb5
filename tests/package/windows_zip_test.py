#!/usr/bin/python3
"""The Windows edition's ZIP as a player unpacks it: the stripped .exe with
its icon, version and manifest, the item file, README.TXT and LICENSE.TXT
with CR LF line ends.

    windows_zip_test.py ZIP VERSION OBJDUMP WINDRES LICENSE
"""
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ZIP, VERSION, OBJDUMP, WINDRES, LICENSE = sys.argv[1:6]
TOP = "quillbarrowdance-%s-windows-x64/" % VERSION
RT_ICON, RT_GROUP_ICON = 3, 14


def resources(exe):
    """The resources of a PE file as {(type, name, language): bytes}, read
    from its .rsrc section by the resource directory's own layout."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    assert exe[pe:pe + 4] == b"PE\0\0"
    sections, optional_size = struct.unpack_from("<H12xH", exe, pe + 6)
    optional = pe + 24
    directories = optional + (112 if exe[optional:optional + 2] == b"\x0b\x02" else 96)
    rsrc_rva = struct.unpack_from("<I", exe, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", exe, table + 40 * i + 8)
        if rva <= rsrc_rva < rva + max(virtual_size, raw_size):
            base, base_rva = raw + rsrc_rva - rva, rsrc_rva
            break
    else:
        raise AssertionError("no section holds the resources")

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", exe, base + offset + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", exe, base + offset + 16 + 8 * i)

    found = {}
    for kind, to_names in entries(0):
        for name, to_languages in entries(to_names & 0x7FFFFFFF):
            for language, to_data in entries(to_languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", exe, base + to_data)
                start = base + rva - base_rva
                found[(kind, name, language)] = exe[start:start + size]
    return found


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

    def test_holds_the_exe_items_readme_licence_and_news(self):
        files = [n for n in self.names if not n.endswith("/")]
        self.assertEqual(files, sorted(TOP + n for n in [
            "LICENSE.TXT", "NEWS.TXT", "README.TXT", "nki/classic.nki",
            "quillbarrowdance.exe"]))

    def test_texts_end_their_lines_with_cr_lf(self):
        for name in ["LICENSE.TXT", "NEWS.TXT", "README.TXT", "nki/classic.nki"]:
            with self.subTest(name):
                text = self.read(name)
                self.assertGreater(text.count(b"\r\n"), 10)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
        with open(LICENSE, "rb") as file:
            licence = file.read()
        self.assertEqual(self.read("LICENSE.TXT").replace(b"\r\n", b"\n"),
                         licence)
        news = pathlib.Path(LICENSE).with_name("NEWS").read_bytes()
        self.assertEqual(self.read("NEWS.TXT").replace(b"\r\n", b"\n"), news)

    def test_readme_names_items_option_and_licence(self):
        readme = self.read("README.TXT").decode("ascii")
        for needed in ["--items", "LICENSE.TXT", "MIT", "beside quillbarrowdance.exe",
                       "SetEnvironmentVariable('nki\\classic.nki',", "symbolic"]:
            self.assertIn(needed, readme)

    def test_readme_tells_how_to_pass_smartscreen(self):
        # What Windows shows for an unsigned program from the Internet, and
        # the way past it, in Windows' own words (lines joined as read).
        readme = " ".join(self.read("README.TXT").decode("ascii").split())
        for needed in ['"Windows protected your PC"', '"Publisher: Unknown publisher"',
                       '"More info", then "Run anyway"', '"Unblock"', "SmartScreen"]:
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

    def test_icon_frames_read_back_small_ones_bitmaps_256_png(self):
        with open(self.exe, "rb") as file:
            found = resources(file.read())
        groups = [data for (kind, _, _), data in found.items() if kind == RT_GROUP_ICON]
        self.assertEqual(len(groups), 1)
        icons = {name: data for (kind, name, _), data in found.items() if kind == RT_ICON}
        _, kind, count = struct.unpack_from("<HHH", groups[0], 0)
        self.assertEqual(kind, 1)
        sizes = []
        for i in range(count):
            width, height, _, _, _, bits, length, number = struct.unpack_from(
                "<BBBBHHIH", groups[0], 6 + 14 * i)
            size = width or 256
            sizes.append(size)
            frame = icons[number]
            with self.subTest(size=size):
                self.assertEqual((width, height, bits), (size % 256, size % 256, 32))
                self.assertEqual(len(frame), length)
                if size == 256:
                    self.assertEqual(frame[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(frame[12:16], b"IHDR")
                    self.assertEqual(struct.unpack_from(">II", frame, 16), (256, 256))
                else:  # a bitmap with its mask below: twice as high
                    header, frame_width, frame_height, _, frame_bits = struct.unpack_from(
                        "<IiiHH", frame, 0)
                    self.assertEqual((header, frame_width, frame_height, frame_bits),
                                     (40, size, 2 * size, 32))
        self.assertEqual(sizes, [16, 20, 24, 32, 40, 48, 64, 256])
        self.assertEqual(sorted(icons), sorted(struct.unpack_from(
            "<H", groups[0], 6 + 14 * i + 12)[0] for i in range(count)))

    def test_manifest_names_the_windows_versions_it_supports(self):
        with open(self.exe, "rb") as file:
            found = resources(file.read())
        manifests = [data for (kind, _, _), data in found.items() if kind == 24]
        self.assertEqual(len(manifests), 1)
        supported = re.findall(rb'<supportedOS Id="\{([0-9a-f-]{36})\}"/>', manifests[0])
        self.assertEqual(supported, [
            b"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a",  # Windows 10 and 11
            b"1f676c76-80e1-4239-95bb-83d0f6d0da78",  # 8.1
            b"4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",  # 8
            b"35138b9a-5d96-4fbd-8e2d-a2440225f93a"])  # 7
        self.assertIn(b'<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">',
                      manifests[0])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
