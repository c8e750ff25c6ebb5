#!/usr/bin/python3
"""Prints Class.test_method for each test of the unittest files named, one a
line, read from their source without importing them (the web tests need a
built site to import): CMake registers each as a CTest test of its own.

Usage: list_tests.py FILE..."""

import ast
import sys


def tests_of(path):
    with open(path, encoding="utf-8") as file:
        tree = ast.parse(file.read(), path)
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and item.name.startswith("test"):
                    yield f"{node.name}.{item.name}"


if __name__ == "__main__":
    for name in sys.argv[1:]:
        for test in tests_of(name):
            print(test)
