#!/usr/bin/python3
"""tools/check-includes on small trees of its own: each case lays out a few
files and their layers.txt in a fresh git repository (or a plain folder, as
the source tarball unpacks) and reads the lines the checker prints.

    tests/tools/check_includes_test.py CHECKER"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = None

# Every tree starts from these: a fact, a face over it, and a layer above.
BASE = {
    "lib/layers.txt": "@facts = fact.h\n@face = face.h\nfact.h: own\nface.*: @facts\n",
    "lib/fact.h": "#pragma once\n",
    "lib/face.h": '#pragma once\n#include "lib/fact.h"\n',
    "app/layers.txt": "*: @face own\n",
    "app/main.cpp": '#include "lib/face.h"\n',
}


def check(extra, git=True, untracked=()):
    """The checker's status and lines on BASE with extra over it (a text of
    None leaves a file out), in a git repository (or a plain folder) where
    the files of untracked are not added."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        files = dict(BASE)
        files.update(extra)
        for path, text in files.items():
            if text is None:
                continue
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding="utf-8")
        if git:
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            tracked = [path for path, text in files.items()
                       if text is not None and path not in untracked]
            subprocess.run(["git", "add", "--"] + tracked, cwd=root, check=True)
        run = subprocess.run([CHECKER, str(root)], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()


class CheckIncludes(unittest.TestCase):
    def test_a_tree_along_its_layers_passes(self):
        self.assertEqual(check({}), (0, []))

    def test_a_tree_without_git_is_read_without_what_builds_write(self):
        up = '#pragma once\n#include "app/game.h"\n'
        written = {"app/game.h": "", "build/dev/lib/face.h": up,
                   "lib/__pycache__/face.h": up}
        self.assertEqual(check(written, git=False), (0, []))
        code, lines = check({**written, "lib/face.h": up}, git=False)
        self.assertEqual((code, [line.split(",")[0] for line in lines]),
                         (1, ["lib/face.h:2 includes app/game.h"]))

    def test_refusals_say_what_is_allowed_and_which_row_to_change(self):
        cases = [
            ("an include that no row allows",
             {"lib/face.h": '#pragma once\n#include "lib/other.h"\n', "lib/other.h": ""},
             'lib/face.h:2 includes lib/other.h; allowed here: lib/fact.h '
             '(the row at lib/layers.txt:4: "face.*: @facts"; '
             'add lib/other.h there, or a group that holds it)'),
            ("a file no row names",
             {"lib/new.cpp": '#include "lib/fact.h"\n'},
             'lib/new.cpp:1 includes lib/fact.h; allowed here: nothing, as no row of '
             'lib/layers.txt names new.cpp (add one, such as "new.cpp: lib/fact.h")'),
            ("a folder without rules",
             {"tool/run.cpp": '#include "lib/face.h"\n'},
             "tool/run.cpp:1 includes lib/face.h; allowed here: nothing, as no folder "
             "above it has a layers.txt (add one)"),
            ("a system header outside its home",
             {"lib/layers.txt": BASE["lib/layers.txt"] + "only <term.h>: face.h\n",
              "app/main.cpp": '#include <term.h>\n'},
             "app/main.cpp:1 includes <term.h>; it belongs to lib/face.h alone "
             "(lib/layers.txt:5)"),
        ]
        for why, extra, expected in cases:
            with self.subTest(why):
                status, lines = check(extra)
                self.assertEqual(status, 1)
                self.assertEqual(lines, [expected])

    def test_an_include_back_up_is_refused_outright(self):
        # app/ stands on lib/ (its row names lib/face.h), and tool/ on app/.
        above = {"tool/layers.txt": "*: app/ own\n", "tool/run.h": "", "app/game.h": ""}
        for why, target, stands in [("straight up", "app/game.h", "app/ stands on lib/"),
                                    ("through a layer between", "tool/run.h",
                                     "tool/ stands on lib/")]:
            with self.subTest(why):
                status, lines = check(dict(above, **{
                    "lib/face.h": f'#pragma once\n#include "{target}"\n'}))
                self.assertEqual((status, lines), (1, [
                    f"lib/face.h:2 includes {target}, which is above it: {stands}, and an "
                    "include runs downwards only"]))

    def test_a_row_that_names_a_layer_above_its_own_is_refused(self):
        status, lines = check({"lib/layers.txt": BASE["lib/layers.txt"].replace(
                                   "face.*: @facts", "face.*: @facts app/game.h"),
                               "lib/face.h": '#pragma once\n#include "app/game.h"\n',
                               "app/game.h": ""})
        self.assertEqual((status, lines), (1, [
            "layers that stand on one another: app/, lib/; a row names only layers below its "
            "own: app/layers.txt:1 (app/ names lib/); lib/layers.txt:4 (lib/ names app/)"]))

    def test_files_git_does_not_track_yet_are_checked(self):
        status, lines = check({"app/new.cpp": '#include "lib/fact.h"\n'},
                              untracked=["app/new.cpp"])
        self.assertEqual(status, 1)
        self.assertTrue(lines[0].startswith("app/new.cpp:1 includes lib/fact.h; allowed here: "),
                        lines)

    def test_the_most_specific_row_decides(self):
        rows = BASE["app/layers.txt"] + "main.cpp: @facts\n"
        status, lines = check({"app/layers.txt": rows})
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("app/main.cpp:1 includes lib/face.h; allowed here: "
                                            "lib/fact.h (the row at app/layers.txt:2"), lines)

    def test_a_row_carries_on_over_indented_lines(self):
        rows = "@facts = fact.h\n@face = face.h\nfact.h: own\nface.*:\n    @facts\n"
        self.assertEqual(check({"lib/layers.txt": rows}), (0, []))

    def test_a_loop_is_found(self):
        status, lines = check({
            "lib/layers.txt": "*: own\n",
            "lib/fact.h": '#pragma once\n#include "lib/face.h"\n',
        })
        self.assertEqual(status, 1)
        self.assertIn("include loop: lib/face.h -> lib/fact.h -> lib/face.h", lines)

    def test_broken_rules_are_named(self):
        status, lines = check({"app/layers.txt": "*: @nothing own\nnonsense\n"})
        self.assertEqual(status, 1)
        self.assertIn('app/layers.txt:2: a row is "PATTERN...: ITEM..." or "@name = ITEM..."',
                      lines)
        self.assertIn("app/layers.txt:1: no group @nothing", lines)


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
