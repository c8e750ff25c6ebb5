#!/usr/bin/python3
"""tools/mutate on a tiny tree of its own: a function its check tests, one
it leaves untested, and one no build keeps.

    tests/tools/mutate_test.py MUTATE"""

import json
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

MUTATE = None

FILES = {
    "calc.cpp": ("int twice(int x) { return x * 2; }\n"
                 "int thrice(int x) { return x * 3; }\n"
                 "static int hidden(int x) { return x + 1; }\n"),
    "check.cpp": "int twice(int);\nint main() { return twice(5) == 10 ? 0 : 1; }\n",
}
CONFIG = {
    "stages": {
        "unit": {
            "build": "c++ -O1 -c calc.cpp -o calc.o && c++ check.cpp calc.o -o check",
            "test": "./check",
            "artifacts": ["calc.o"],
        }
    },
    "editions": {"tiny": {"own": ["calc.cpp"], "stages": ["unit"]}},
}


class Mutate(unittest.TestCase):
    def run_tool(self, *options):
        root = pathlib.Path(self.folder.name)
        return subprocess.run([MUTATE, "--config", str(root / "config.json"), "--edition",
                               "tiny", "--seed", "3", "--jobs", "2", *options], cwd=root,
                              capture_output=True, text=True, timeout=120)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.folder.name)
        for path, text in FILES.items():
            (root / path).write_text(text)
        (root / "config.json").write_text(json.dumps(CONFIG))
        for command in (["init", "-q"], ["add", "calc.cpp", "check.cpp"],
                        ["-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "t"]):
            subprocess.run(["git", *command], cwd=root, check=True)

    def tearDown(self):
        root = pathlib.Path(self.folder.name)
        subprocess.run(["git", "worktree", "prune"], cwd=root)
        self.folder.cleanup()

    def test_catches_the_tested_and_names_the_untested(self):
        run = self.run_tool("--count", "4")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("| 6 | 2 | 2 | 2 | 2 of 4 (50%) |", run.stdout)
        survivors = re.findall(r"^survived: (.*)$", run.stdout, re.M)
        self.assertEqual(sorted(survivors), [
            "calc.cpp:2: `int thrice(int x) { return x * 3; }` -> "
            "`int thrice(int x) { return x * 4; }`",
            "calc.cpp:2: `int thrice(int x) { return x * 3; }` -> "
            "`int thrice(int x) { return x / 3; }`"])
        equivalent = re.findall(r"^equivalent: calc.cpp:(\d+): .*\((.*)\)$", run.stdout, re.M)
        identical = "the program built is byte-identical to the unmutated one"
        self.assertEqual(equivalent, [("3", identical)] * 2)
        # The tree itself is left as it was.
        root = pathlib.Path(self.folder.name)
        self.assertEqual((root / "calc.cpp").read_text(), FILES["calc.cpp"])

    def test_the_list_is_the_seeds_and_builds_nothing(self):
        first = self.run_tool("--list", "--count", "6")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(len(re.findall(r"^calc.cpp:\d: ", first.stdout, re.M)), 6)
        self.assertEqual(self.run_tool("--list", "--count", "6").stdout, first.stdout)
        root = pathlib.Path(self.folder.name)
        self.assertFalse((root / "build").exists())
        self.assertFalse((root / "calc.o").exists())


if __name__ == "__main__":
    MUTATE = sys.argv.pop(1)
    unittest.main()
