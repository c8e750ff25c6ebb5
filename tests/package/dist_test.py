#!/usr/bin/python3
"""tools/make-dist as a release is made with it: run twice, with every file
of the builds made to look newer in between and the second run's archives
staged on another file system, the two folders hold the same bytes;
SHA256SUMS names every file with its checksum; and each download,
unpacked as its players unpack it, plays: the .deb's game in an 80x25
tmux pane (the title, a key, the board, q), the Windows ZIP's .exe under
wine in such a pane, the DOS ZIP in DOSBox (the title left with a key
and q, ERRORLEVEL 0), the bare-PC floppy and CD booted in QEMU to the
title. The web folder's archive holds the very folder that
the web stage plays in Chromium. The source tarball holds the last commit
and, unpacked where there is no git, passes the format and dev stages and
plays through ./play.

    dist_test.py WORK    (a scratch folder; the two runs' folders go there)
"""
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "dos"))
sys.path.insert(0, str(ROOT / "tests" / "support"))
from edition_driver import START_PROMPT, TITLE_LINE, Tmux  # noqa: E402

WORK = pathlib.Path(sys.argv[1]).resolve()
VERSION = re.search(r"project\(quillbarrowdance VERSION ([0-9.]+) ",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)
SHORT = "QBD%s.ZIP" % VERSION.replace(".", "")
WINDOWS = "quillbarrowdance-%s-windows-x64" % VERSION
WEB = "quillbarrowdance-%s-web" % VERSION
SOURCE = "quillbarrowdance-%s" % VERSION
WAIT = 60  # seconds for any one screen: generous, for a loaded machine


def checkout():
    """Whether the tree is a git checkout of its own, not one unpacked from
    the source tarball (perhaps inside another checkout)."""
    top = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--show-toplevel"],
                         capture_output=True, text=True).stdout.strip()
    return top != "" and pathlib.Path(top).resolve() == ROOT


def commit_time():
    """The time make-dist gives every archive, as it takes it."""
    if checkout():
        return int(subprocess.run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct"],
                                  check=True, capture_output=True, text=True).stdout)
    return int((ROOT / "tools" / "source-date").read_text())


def wait_until(predicate, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.1)


class Pane(Tmux):
    """A program in an 80x25 pane of a tmux server of its own (the driver's
    Tmux); its exit status lands in a file and the pane stays to be read."""

    def __init__(self, folder, command, environment):
        self.status = pathlib.Path(folder) / "status"
        runner = pathlib.Path(folder) / "runner"
        runner.write_text('#!/bin/sh\n"$@"\necho $? >"%s"\nexec sleep 600\n' % self.status)
        runner.chmod(0o755)
        super().__init__([str(runner), "env", *environment, *command], folder)

    def wait_for_text(self, pattern, what):
        self.wait_for(lambda screen: re.search(pattern, screen.dump(), re.M), what, WAIT)

    def play_title_board_and_quit(self):
        self.wait_for_text("^" + re.escape(TITLE_LINE + VERSION), "the title")
        self.wait_for_text(re.escape(START_PROMPT), "the title's last line")
        self.keys("x")
        self.wait_for_text(r"^-{80}$", "the board's separator")
        self.keys("q")
        wait_until(lambda: self.status.exists() and self.status.read_text().strip(),
                   "the end of the game")
        return self.status.read_text().strip()


class Dist(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        cls.runs = [WORK / "first", WORK / "second"]
        # The second run stages its archives on another file system, a tmpfs,
        # whose folders list their files in another order than ext4's: an
        # archive that takes the order it finds differs.
        staging = [os.environ.get("TMPDIR", "/tmp"), tempfile.mkdtemp(dir="/dev/shm")]
        if os.stat(staging[0]).st_dev == os.stat(staging[1]).st_dev:
            raise AssertionError("/dev/shm is no other file system than " + staging[0])
        for run, folder in zip(cls.runs, staging):
            subprocess.run([str(ROOT / "tools" / "make-dist"), str(run)], check=True,
                           stdout=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=folder))
            # Before the second run every file of the builds looks made
            # later, as a build on another day would: all at one time, so
            # that make rebuilds nothing.
            time.sleep(1.1)
            now = time.time()
            for preset in ["release", "windows", "dos", "bare", "uefi", "web"]:
                for path in (ROOT / "build" / preset).rglob("*"):
                    if path.is_file() and not path.is_symlink():
                        os.utime(path, (now, now))
        shutil.rmtree(staging[1], ignore_errors=True)
        cls.dist = cls.runs[0]

    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(dir=WORK))

    def test_every_download_is_there(self):
        names = sorted(p.name for p in self.dist.iterdir())
        self.assertEqual(names, sorted([
            "SHA256SUMS", SHORT, "quillbarrowdance-%s-dos.zip" % VERSION, WINDOWS + ".zip",
            "QBD.ZIP", "quillbarrowdance-%s-freedos.zip" % VERSION,
            WEB + ".tar.gz", "quillbarrowdance_%s_amd64.deb" % VERSION, SOURCE + ".tar.gz",
            "quillbarrowdance-%s.img" % VERSION, "quillbarrowdance-%s.iso" % VERSION]))
        self.assertEqual((self.dist / SHORT).read_bytes(),
                         (self.dist / ("quillbarrowdance-%s-dos.zip" % VERSION)).read_bytes())
        self.assertEqual((self.dist / "QBD.ZIP").read_bytes(),
                         (self.dist / ("quillbarrowdance-%s-freedos.zip" % VERSION)).read_bytes())

    # The FreeDOS package: the DOS ZIP's game and texts in FreeDOS's folders,
    # and the source tarball in its SOURCE folder.
    def test_freedos_package_holds_the_game_and_its_source(self):
        with zipfile.ZipFile(self.dist / SHORT) as archive:
            plain = {name: archive.read(name) for name in archive.namelist()}
        with zipfile.ZipFile(self.dist / "QBD.ZIP") as archive:
            package = {name: archive.read(name) for name in archive.namelist()}
        self.assertEqual(package["GAMES/QBD/QBD.EXE"], plain["QBD.EXE"])
        self.assertEqual(package["GAMES/QBD/NKI/CLASSIC.NKI"], plain["NKI/CLASSIC.NKI"])
        self.assertEqual(package["APPINFO/QBD.LSM"], plain["APPINFO/QBD.LSM"])
        self.assertIn("LINKS/QBD.BAT", package)
        self.assertEqual(package["SOURCE/QBD/SOURCES.TGZ"],
                         (self.dist / (SOURCE + ".tar.gz")).read_bytes())
        for name in plain:
            if name not in ("QBD.EXE", "NKI/CLASSIC.NKI", "APPINFO/QBD.LSM"):
                with self.subTest(name=name):
                    self.assertEqual(package["DOC/QBD/" + name], plain[name])

    def test_two_runs_give_the_same_bytes(self):
        first, second = ({p.name: p.read_bytes() for p in run.iterdir()} for run in self.runs)
        self.assertEqual(sorted(first), sorted(second))
        for name in first:
            with self.subTest(name=name):
                self.assertTrue(first[name] == second[name], "the two runs differ")

    def test_sha256sums_name_every_file(self):
        listed = {}
        for line in (self.dist / "SHA256SUMS").read_text().splitlines():
            digest, name = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line).groups()
            listed[name] = digest
        files = {p.name for p in self.dist.iterdir()} - {"SHA256SUMS"}
        self.assertEqual(set(listed), files)
        for name in files:
            with self.subTest(name=name):
                self.assertEqual(hashlib.sha256((self.dist / name).read_bytes()).hexdigest(),
                                 listed[name])

    def test_archives_hold_one_time_and_root_as_owner(self):
        epoch = commit_time()
        for name in [WEB + ".tar.gz", SOURCE + ".tar.gz"]:
            with tarfile.open(self.dist / name) as archive:
                for member in archive.getmembers():
                    self.assertEqual((member.mtime, member.uid, member.gid), (epoch, 0, 0),
                                     member.name)
        stamp = time.gmtime(epoch)[:5]
        for name in [SHORT, WINDOWS + ".zip"]:
            with zipfile.ZipFile(self.dist / name) as archive:
                entries = archive.infolist()
                self.assertEqual([e.filename for e in entries],
                                 sorted(e.filename for e in entries))
                for entry in entries:
                    self.assertEqual(entry.date_time[:5], stamp, entry.filename)
                    self.assertEqual(entry.extra, b"", entry.filename)

    def test_deb_unpacked_plays_and_lintian_is_clean(self):
        deb = self.dist / ("quillbarrowdance_%s_amd64.deb" % VERSION)
        lintian = subprocess.run(["lintian", "--fail-on", "error,warning", str(deb)],
                                 capture_output=True, text=True)
        findings = [line for line in lintian.stdout.splitlines()
                    if "running with root privileges" not in line]
        self.assertEqual((lintian.returncode, findings), (0, []))
        subprocess.run(["dpkg-deb", "-x", str(deb), str(self.scratch / "root")], check=True)
        games = self.scratch / "root" / "usr" / "games"
        pane = Pane(self.scratch, ["quillbarrowdance"],
                    ["PATH=%s:/usr/bin:/bin" % games, "TERM=tmux-256color", "LC_ALL=C.UTF-8"])
        try:
            self.assertEqual(pane.play_title_board_and_quit(), "0")
        finally:
            pane.close()

    def test_windows_zip_unpacked_plays_under_wine(self):
        with zipfile.ZipFile(self.dist / (WINDOWS + ".zip")) as archive:
            archive.extractall(self.scratch)
        # A wine prefix of this test's own, kept in the build folder: the
        # first run makes it, outside any pane, with a server that outlives it.
        prefix = ROOT / "build" / "dist-wine-prefix"
        environment = dict(os.environ, WINEPREFIX=str(prefix), WINEDEBUG="-all")
        environment.pop("DISPLAY", None)
        # Their output elsewhere: the server and wine's services outlive the
        # command, and would hold a pipe open.
        subprocess.run("wineserver -p; wine cmd /c exit", shell=True, env=environment,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        pane = Pane(self.scratch / WINDOWS, ["wine", "quillbarrowdance.exe"],
                    ["-u", "DISPLAY", "WINEPREFIX=%s" % prefix, "WINEDEBUG=-all",
                     "TERM=tmux-256color", "LC_ALL=C.UTF-8"])
        try:
            self.assertEqual(pane.play_title_board_and_quit(), "0")
        finally:
            pane.close()
            subprocess.run("wineserver -k; wineserver -w", shell=True, env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_dos_zip_unpacked_plays_in_dosbox(self):
        from dosbox import DosBox, batch, errorlevel_lines
        with zipfile.ZipFile(self.dist / SHORT) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        files["RUN.BAT"] = batch("QBD", *errorlevel_lines("EL.TXT"))
        box = DosBox(files, ["RUN"])
        try:
            # Keys wait in the BIOS's buffer until the game reads them: the
            # first leaves the title, the next quits from the board.
            deadline = time.monotonic() + WAIT
            while box.file("EL.TXT") is None and time.monotonic() < deadline:
                box.keys("q")
                time.sleep(0.5)
            self.assertEqual(box.wait_for_file("EL.TXT").strip(), b"0")
        finally:
            box.close()

    def test_boot_images_boot_in_qemu_to_the_title(self):
        sys.path.insert(0, str(ROOT / "tests" / "bare_pc"))
        from qemu import Qemu
        for suffix, cdrom in [("img", False), ("iso", True)]:
            with self.subTest(image=suffix):
                box = Qemu(self.dist / ("quillbarrowdance-%s.%s" % (VERSION, suffix)), cdrom)
                try:
                    box.wait_for_title()
                finally:
                    box.close()

    def test_every_download_carries_news(self):
        news = (ROOT / "NEWS").read_bytes()
        crlf = news.replace(b"\n", b"\r\n")
        deb = self.dist / ("quillbarrowdance_%s_amd64.deb" % VERSION)
        subprocess.run(["dpkg-deb", "-x", str(deb), str(self.scratch / "root")], check=True)
        shown = {"deb": (self.scratch / "root/usr/share/doc/quillbarrowdance/NEWS").read_bytes()}
        for name, member in [(WINDOWS + ".zip", WINDOWS + "/NEWS.TXT"), (SHORT, "NEWS.TXT")]:
            with zipfile.ZipFile(self.dist / name) as archive:
                shown[name] = archive.read(member)
        with tarfile.open(self.dist / (WEB + ".tar.gz")) as archive:
            shown["web"] = archive.extractfile(WEB + "/NEWS.txt").read()
        image = self.dist / ("quillbarrowdance-%s.img" % VERSION)
        cd_image = self.scratch / "QBD.IMG"
        subprocess.run(["xorriso", "-osirrox", "on", "-indev",
                        str(self.dist / ("quillbarrowdance-%s.iso" % VERSION)),
                        "-extract", "/QBD.IMG", str(cd_image)], check=True, capture_output=True)
        for what, disk in [("img", image), ("iso", cd_image)]:
            shown[what] = subprocess.run(["mtype", "-i", str(disk), "::NEWS.TXT"], check=True,
                                         capture_output=True,
                                         env=dict(os.environ, MTOOLS_SKIP_CHECK="1")).stdout
        for what, text in shown.items():
            with self.subTest(download=what):
                self.assertIn(text, [news, crlf])

    def test_source_tarball_holds_the_last_commit_and_its_time(self):
        if not checkout():
            self.skipTest("no commit here: the tree was unpacked from a source tarball")
        tracked = subprocess.run(["git", "-C", str(ROOT), "ls-tree", "-r", "--name-only", "HEAD"],
                                 check=True, capture_output=True, text=True).stdout.split("\n")
        with tarfile.open(self.dist / (SOURCE + ".tar.gz")) as archive:
            files = {m.name: m for m in archive.getmembers() if not m.isdir()}
            self.assertEqual(sorted(files), sorted(SOURCE + "/" + n for n in tracked if n))
            self.assertEqual(archive.extractfile(SOURCE + "/tools/source-date").read(),
                             b"%d\n" % commit_time())
            self.assertEqual(archive.extractfile(SOURCE + "/CMakeLists.txt").read(),
                             subprocess.run(["git", "-C", str(ROOT), "show", "HEAD:CMakeLists.txt"],
                                            check=True, capture_output=True).stdout)
            for name in ["check", "play", "tools/make-dist"]:
                self.assertTrue(files[SOURCE + "/" + name].mode & 0o111, name)

    def test_source_tarball_unpacked_builds_tests_and_plays(self):
        # Where a player unpacks it: a short path outside any checkout (the
        # shell job tests read a job's line of 80 columns).
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="qbd-source-"))
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        with tarfile.open(self.dist / (SOURCE + ".tar.gz")) as archive:
            archive.extractall(scratch)
            packed = sorted(m.name[len(SOURCE) + 1:] for m in archive.getmembers()
                            if not m.isdir())
        tree = scratch / SOURCE
        self.assertFalse((tree / ".git").exists())
        # Unpacked where anyone may search, as a packager's tree is: the
        # tests that run the game as another user must reach it.
        scratch.chmod(0o755)
        # No git of its own: the tree's files are what it unpacked.
        listed = subprocess.run([str(tree / "tools" / "source-files")], check=True,
                                capture_output=True, text=True).stdout.split()
        self.assertEqual(listed, packed)
        environment = dict(os.environ, QBD_JOBS=os.environ.get("QBD_JOBS", "4"))
        for command in [["./check", "format", "dev"], ["./play", "--version"]]:
            with self.subTest(command=command):
                run = subprocess.run(command, cwd=tree, env=environment,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True)
                failed = run.stdout.find("***Failed")
                shown = run.stdout[max(failed, 0):][:6000] if failed >= 0 else run.stdout[-3000:]
                self.assertEqual(run.returncode, 0, shown + run.stderr[-3000:])
        self.assertEqual(run.stdout, "quillbarrowdance %s\n" % VERSION)
        pane = Pane(scratch, [str(tree / "play")],
                    ["TERM=tmux-256color", "LC_ALL=C.UTF-8"])
        try:
            self.assertEqual(pane.play_title_board_and_quit(), "0")
        finally:
            pane.close()

    def test_web_archive_holds_the_site_as_built(self):
        with tarfile.open(self.dist / (WEB + ".tar.gz")) as archive:
            modes = {member.name: (member.type, member.mode) for member in archive.getmembers()}
            archive.extractall(self.scratch)
        # A web folder is data: nothing in it runs as a program.
        for name, (kind, mode) in sorted(modes.items()):
            with self.subTest(member=name):
                self.assertEqual(mode, 0o755 if kind == tarfile.DIRTYPE else 0o644)
        site = ROOT / "build" / "web" / "site"
        unpacked = self.scratch / WEB
        built = sorted(str(p.relative_to(site)) for p in site.rglob("*") if p.is_file())
        self.assertEqual(sorted(str(p.relative_to(unpacked)) for p in unpacked.rglob("*")
                                if p.is_file()), built)
        self.assertIn("index.html", built)
        for name in built:
            with self.subTest(name=name):
                self.assertEqual((unpacked / name).read_bytes(), (site / name).read_bytes())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
