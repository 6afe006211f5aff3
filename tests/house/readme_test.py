"""The README's commands for running some of the tests must run some: its label list is the
labels CTest knows, every `-L` and `-R` it shows selects tests, and its `--gtest_filter` example
names tests of that executable. (CTest runs nothing and passes for a label or a pattern that
matches nothing, so a stale README would mislead in silence.)

    python3 tests/house/readme_test.py ROOT BUILD
"""

import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.abspath(sys.argv.pop(1))
BUILD = os.path.abspath(sys.argv.pop(1))


def readme_block():
    """The code block of the section on running one test."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    section = text[text.index("## Running one test"):]
    return section[section.index("```sh") + 5:section.index("```", section.index("```sh") + 5)]


def ctest(*args):
    out = subprocess.run(["ctest", "--test-dir", BUILD, *args], capture_output=True, text=True, check=True).stdout
    return out


def count(*args):
    m = re.search(r"Total Tests: (\d+)", ctest("-N", *args))
    return int(m.group(1)) if m else 0


class TheReadme(unittest.TestCase):
    def test_lists_the_labels_there_are(self):
        listed = re.search(r"\(labels: ([^)]*)\)", readme_block())
        self.assertIsNotNone(listed, "the README lists the labels")
        readme = sorted(l.strip() for l in listed.group(1).split(","))
        known = sorted(l.strip() for l in ctest("--print-labels").split("All Labels:")[1].split() if l.strip())
        self.assertEqual(readme, known)

    def test_each_label_and_pattern_shown_selects_tests(self):
        block = readme_block()
        for label in re.findall(r"scripts/test -L (\S+)", block):
            self.assertGreater(count("-L", label), 0, "-L " + label)
        for pattern in re.findall(r"scripts/test -R '?([^'\s]+)'?", block):
            self.assertGreater(count("-R", pattern), 0, "-R " + pattern)

    def test_the_gtest_filter_example_names_tests(self):
        for exe, pattern in re.findall(r"build/test/bin/(\S+) --gtest_filter='([^']+)'", readme_block()):
            listed = subprocess.run([os.path.join(BUILD, "bin", exe), "--gtest_filter=" + pattern, "--gtest_list_tests"],
                                    capture_output=True, text=True, check=True).stdout
            names = [l for l in listed.splitlines() if l.startswith("  ")]
            self.assertTrue(names, exe + " --gtest_filter=" + pattern)


if __name__ == "__main__":
    unittest.main()
