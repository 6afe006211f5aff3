"""The arrow check itself: it passes on the tree, and fails on an include planted against the
arrows (in a copy of the tree and in small trees of one file each), naming file and line.

    python3 tests/house/check_arrows_test.py [ROOT]
"""

import contextlib
import importlib.machinery
import io
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-arrows")

loader = importlib.machinery.SourceFileLoader("check_arrows", SCRIPT)
spec = importlib.util.spec_from_loader("check_arrows", loader)
check_arrows = importlib.util.module_from_spec(spec)
loader.exec_module(check_arrows)


def tree(files):
    """A scratch tree holding {path: text}."""
    root = tempfile.mkdtemp(prefix="quindle-arrows-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class TheTree(unittest.TestCase):
    def test_is_clean(self):
        self.assertEqual(check_arrows.check(ROOT), [])

    def test_a_planted_wrong_way_include_fails_naming_file_and_line(self):
        copy = tempfile.mkdtemp(prefix="quindle-arrows-copy-")
        try:
            shutil.copytree(ROOT, os.path.join(copy, "q"), ignore=shutil.ignore_patterns("build*", ".git"))
            card = os.path.join(copy, "q", "game", "card.h")
            with open(card) as f:
                lines = f.readlines()
            with open(card, "a") as f:
                f.write('#include "ui/game_hud.h"\n')
            problems = check_arrows.check(os.path.join(copy, "q"))
            self.assertEqual(len(problems), 1, problems)
            self.assertTrue(problems[0].startswith(f"game/card.h:{len(lines) + 1}: game includes ui/game_hud.h"), problems[0])
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
                self.assertEqual(check_arrows.main(["check-arrows", os.path.join(copy, "q")]), 1)
        finally:
            shutil.rmtree(copy)


class Includes(unittest.TestCase):
    # (including file, include line, allowed)
    CASES = [
        ("game/a.cpp", '#include "ui/b.h"', False),
        ("game/a.cpp", '#include "app/b.h"', True),
        ("game/a.cpp", '#include "engine/core/b.h"', True),
        ("game/a.cpp", '#include "card_layout/b.h"', True),
        ("game/a.cpp", '#include "plugins/b.h"', True),  # through app
        ("game/a.cpp", '#include "tools/assetgen/manifest/b.h"', False),
        ("game/a.cpp", '#include "engine/backend/sdl/b.h"', False),
        ("game/a.cpp", "#include <SDL.h>", False),
        ("game/a.cpp", '#include "../ui/b.h"', False),  # a relative path is the file it names
        ("game/solver/a.cpp", '#include "ui/b.h"', False),  # a folder inside a room is that room
        ("game/solver/a.cpp", '#include "engine/core/b.h"', False),  # the solver is pure
        ("game/solver/a.cpp", '#include "game/b.h"', False),
        ("game/solver/runner/a.cpp", '#include "engine/core/b.h"', True),
        ("game/solver/runner/a.cpp", '#include "engine/nodes/b.h"', False),
        ("game/a.cpp", '#include "game/solver/b.h"', True),
        ("app/a.cpp", '#include "game/b.h"', False),
        ("app/a.cpp", '#include "main/b.h"', False),
        ("ui/a.cpp", '#include "game/b.h"', True),
        ("ui/a.cpp", '#include "online/b.h"', False),
        ("online/a.cpp", '#include "ui/b.h"', False),
        ("main/a.cpp", '#include "ui/b.h"', True),
        ("main/a.cpp", '#include "engine/backend/sdl/b.h"', True),
        ("engine/core/a.cpp", '#include "engine/nodes/b.h"', False),
        ("engine/nodes/a.cpp", '#include "engine/services/b.h"', True),
        ("engine/services/a.cpp", '#include "app/b.h"', False),
        ("engine/backend/sdl/a.cpp", "#include <SDL2/SDL.h>", True),
        ("engine/nodes/a.cpp", "#include <SDL2/SDL.h>", False),
        ("plugins/a.cpp", '#include "platform/b.h"', False),
        ("platform/a.cpp", "#include <jni.h>", False),
        ("platform/android/a.cpp", "#include <jni.h>", True),
        ("card_layout/a.cpp", '#include "engine/core/b.h"', False),
        ("tools/assetgen/a.cpp", '#include "card_layout/b.h"', True),
        ("tools/assetgen/a.cpp", '#include "game/b.h"', False),
        ("server/a.cpp", '#include "game/b.h"', False),
        ("server/a.cpp", '#include "engine/services/b.h"', False),
        ("tests/game/a.cpp", '#include "main/b.h"', True),
        ("bench/a.cpp", '#include "ui/b.h"', True),
        ("game/a.cpp", "#include <rapidjson/document.h>", True),
        ("game/a.cpp", '// #include "ui/b.h"', True),
    ]

    def test_each_case(self):
        for source, line, allowed in self.CASES:
            with self.subTest(source=source, line=line):
                root = tree({source: "#pragma once\n" + line + "\n", "ui/b.h": "", "game/b.h": ""})
                try:
                    problems = check_arrows.check(root)
                finally:
                    shutil.rmtree(root)
                if allowed:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(source + ":2: "), problems[0])


if __name__ == "__main__":
    unittest.main()
