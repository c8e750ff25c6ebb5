#!/usr/bin/python3
"""Prints Class.test_method for each test of the unittest files named, one a
line, read from their source without importing them (the web tests need a
built site to import): CMake registers each as a CTest test of its own.

A class runs the tests of its bases too, less those it sets to None; a base
may be in a file after --bases, whose own classes are not listed. A class
deleted at the top of its file (del Name) is not listed. A file that can be
imported as it is, and chooses its tests as it runs, is listed after
--import by unittest's own loader.

Usage: list_tests.py FILE... [--bases FILE...]
       list_tests.py --import FILE"""

import ast
import importlib.util
import pathlib
import sys
import unittest


def classes_of(path):
    """{name: (base names, own tests, tests set to None)} and the names the
    file deletes."""
    with open(path, encoding="utf-8") as file:
        tree = ast.parse(file.read(), path)
    found, deleted = {}, set()
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            bases = [base.attr if isinstance(base, ast.Attribute) else getattr(base, "id", "")
                     for base in node.bases]
            tests, dropped = [], set()
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and item.name.startswith("test"):
                    tests.append(item.name)
                elif isinstance(item, ast.Assign) and isinstance(item.value, ast.Constant) \
                        and item.value.value is None:
                    dropped |= {t.id for t in item.targets if isinstance(t, ast.Name)}
            found[node.name] = (bases, tests, dropped)
        elif isinstance(node, ast.Delete):
            deleted |= {t.id for t in node.targets if isinstance(t, ast.Name)}
    return found, deleted


def tests_of(name, classes):
    """The tests class name runs, in the order of its bases, then its own."""
    bases, own, dropped = classes[name]
    tests = []
    for base in bases:
        if base in classes:
            tests += [t for t in tests_of(base, classes) if t not in tests]
    tests += [t for t in own if t not in tests]
    return [t for t in tests if t not in dropped]


def imported_tests(path):
    """Class.test_method of each test unittest's loader finds in the file."""
    sys.path.insert(0, str(pathlib.Path(path).resolve().parent))
    origin = importlib.util.spec_from_file_location("listed_tests", path)
    module = importlib.util.module_from_spec(origin)
    origin.loader.exec_module(module)
    found = unittest.TestLoader().loadTestsFromModule(module)
    for suite in found:
        for test in suite:
            print(test.id().split(".", 1)[1])


def main(arguments):
    if arguments[:1] == ["--import"]:
        imported_tests(arguments[1])
        return
    listed = arguments[:arguments.index("--bases")] if "--bases" in arguments else arguments
    bases = arguments[len(listed) + 1:]
    classes, shown = {}, []
    for path in bases + listed:
        found, deleted = classes_of(path)
        classes.update(found)
        if path in listed:
            shown += [name for name in found if name not in deleted]
    for name in shown:
        for test in tests_of(name, classes):
            print(f"{name}.{test}")


if __name__ == "__main__":
    main(sys.argv[1:])
