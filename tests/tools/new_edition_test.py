#!/usr/bin/python3
"""A new edition by the checklist of console/README.md alone, in a copy of
the tree: a throwaway "scratch" edition made from the headless stand-in,
whose host shows the screen as text and ends when the game first waits for
a key. It writes only its folder of console/ and its presets, and then
./check knows its stage, its workflow builds and runs the shared tests, and
its game plays to the title.

    tests/tools/new_edition_test.py SOURCE_DIR"""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
NAME = "scratch"
GIT = ["git", "-c", "user.name=test", "-c", "user.email=test@localhost",
       "-c", "commit.gpgsign=false"]

# The host's changes to the stand-in it is copied from: it keeps the cells
# it is handed, and where the stand-in would fail for want of a key script
# it shows them and ends.
HOST_CHANGES = [
    ('#include "console/headless/headless_host.h"', '#include "console/scratch/scratch_host.h"'),
    ('#include "console/headless/headless.h"', '#include "console/scratch/scratch.h"'),
    ("void reset_headless_host() {",
     "const std::uint8_t* shown = nullptr;\n\n"
     "// The screen's characters a row a line, then the end.\n"
     "[[noreturn]] void show_and_end() {\n"
     "    for (std::int32_t cell = 0; cell < video_bytes / 2; ++cell) {\n"
     "        std::putchar(shown[2 * cell]);\n"
     "        if (cell % 80 == 79) std::putchar('\\n');\n"
     "    }\n"
     "    std::exit(0);\n"
     "}\n\n"
     "void reset_headless_host() {"),
    ("std::int32_t host_start(std::span<const std::uint8_t, video_bytes>,",
     "std::int32_t host_start(std::span<const std::uint8_t, video_bytes> cells,"),
    ('    error_text = "";\n', '    error_text = "";\n    shown = cells.data();\n'),
    ('if (key_source == nullptr) fail("the key script ran out");',
     "if (key_source == nullptr) show_and_end();"),
]

EDITION = """# A throwaway edition: the game on a copy of the headless stand-in.
set(QBD_EDITION_NAME scratch)
set(QBD_EDITION_FOLDERS posix scratch)
set(QBD_CONSOLE_HOST qbd_scratch)
set(QBD_FILE_SERVICES qbd_posix_files qbd_no_command_folder)
set(QBD_CLOSING_WINDOW qbd_no_closing_window)
set(QBD_HEADLESS_BREAKS posix)
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
"""

HELP = """Usage: quillbarrowdance [--items FILE]
       quillbarrowdance --help | --version

@QBD_GAME_HELP@
"""

LISTS = """add_library(qbd_scratch STATIC scratch_host.cpp)
target_link_libraries(qbd_scratch PRIVATE qbd_posix_host qbd_strict)
"""


def run(command, cwd, **options):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, **options)


def copy_tree(target):
    """The source tree's files (tools/source-files; in a checkout, the files
    git would add too), committed in a repository of its own."""
    listed = run([str(SOURCE / "tools" / "source-files")], SOURCE, check=True).stdout.split("\n")
    if (SOURCE / ".git").exists():
        listed += run(["git", "ls-files", "--others", "--exclude-standard"], SOURCE,
                      check=True).stdout.split("\n")
    for name in filter(None, listed):
        source = SOURCE / name
        if source.is_file():
            (target / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target / name)
    run(GIT + ["init", "-q"], target, check=True)
    run(GIT + ["add", "-A"], target, check=True)
    run(GIT + ["commit", "-q", "-m", "copy"], target, check=True)


def add_edition(tree):
    """What a newcomer writes by the checklist: the folder, then the presets."""
    folder = tree / "console" / NAME
    folder.mkdir()
    host = (tree / "console/headless/headless_host.cpp").read_text()
    for old, new in HOST_CHANGES:
        if old not in host:
            raise AssertionError(f"the headless host no longer has {old!r}")
        host = host.replace(old, new)
    (folder / "scratch_host.cpp").write_text(host)
    shutil.copy(tree / "console/headless/headless_host.h", folder / "scratch_host.h")
    shutil.copy(tree / "console/headless/headless.h", folder / "scratch.h")
    shutil.copy(tree / "console/headless/layers.txt", folder / "layers.txt")
    (folder / "help.txt").write_text(HELP)
    (folder / "edition.cmake").write_text(EDITION)
    (folder / "CMakeLists.txt").write_text(LISTS)

    presets_file = tree / "CMakePresets.json"
    presets = json.loads(presets_file.read_text())
    presets["configurePresets"].append({
        "name": NAME, "inherits": "base",
        "cacheVariables": {"QBD_EDITION": NAME, "QBD_WERROR": "ON", "QBD_BENCH": "OFF"}})
    presets["buildPresets"].append({"name": NAME, "configurePreset": NAME})
    presets["testPresets"].append({"name": NAME, "inherits": "base", "configurePreset": NAME})
    presets["workflowPresets"].append({"name": NAME, "steps": [
        {"type": "configure", "name": NAME}, {"type": "build", "name": NAME},
        {"type": "test", "name": NAME}]})
    presets_file.write_text(json.dumps(presets, indent=2) + "\n")


class NewEdition(unittest.TestCase):
    def test_an_edition_by_the_checklist_builds_tests_and_plays(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = pathlib.Path(folder)
            copy_tree(tree)
            add_edition(tree)

            changed = run(["git", "status", "--porcelain", "--untracked-files=all"], tree,
                          check=True).stdout.splitlines()
            paths = [line[3:] for line in changed]
            self.assertIn("CMakePresets.json", paths)
            self.assertTrue(all(path == "CMakePresets.json" or path.startswith("console/scratch/")
                                for path in paths), paths)

            stages = run(["./check", "no-such-stage"], tree)
            self.assertEqual(stages.returncode, 2, stages.stderr)
            self.assertRegex(stages.stderr, r"the stages are: .* scratch\n")

            built = run(["cmake", "--workflow", "--preset", NAME], tree)
            self.assertEqual(built.returncode, 0, built.stdout[-3000:] + built.stderr[-3000:])
            self.assertIn("Edition: scratch", built.stdout)
            self.assertRegex(built.stdout, r"100% tests passed, 0 tests failed out of [1-9]")
            listed = run(["ctest", "--preset", NAME, "-N"], tree, check=True).stdout
            for shared in ("Allocation.NoneOnceTheFirstBoardIsDrawn", "IncludeLayers",
                           "Edition.UnknownIsRefused", "Screens.ShowTitleWritesTheVersionFields"):
                self.assertIn(shared, listed)

            game = tree / "build" / NAME / "game" / "quillbarrowdance"
            played = run([str(game)], tree, timeout=60)
            self.assertEqual(played.returncode, 0, played.stderr)
            rows = played.stdout.split("\n")
            self.assertTrue(rows[0].startswith("quillbarrowdance, v. "), played.stdout)
            self.assertEqual(rows[12].strip(), "Press any key to start.", played.stdout)

            still = run(["git", "status", "--porcelain", "--untracked-files=all"], tree,
                        check=True).stdout.splitlines()
            self.assertEqual(sorted(still), sorted(changed), "the build wrote into the tree")


if __name__ == "__main__":
    SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
    os.environ.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    os.environ.setdefault("CTEST_PARALLEL_LEVEL", "4")
    unittest.main()
