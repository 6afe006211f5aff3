"""`cmake --install` lays the game out like a Debian game, and the installed program finds its
artwork there, not in the build folder it came from.

    python3 tests/house/install_test.py BUILD
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1))


class TheInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="quindle-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_puts_each_part_where_a_desktop_looks(self):
        self.assertTrue(os.access(self.path("games", "quindle"), os.X_OK))
        for name in ("logo.png", "bg_1.png", "sfx_btn_click.mp3", "Roboto-Medium.ttf", "CardShine.plist"):
            self.assertTrue(os.path.isfile(self.path("share", "games", "quindle", name)), name)
        self.assertFalse(os.path.exists(self.path("share", "games", "quindle", ".stamp")))
        with open(self.path("share", "applications", "quindle.desktop")) as f:
            entry = f.read()
        for line in ("[Desktop Entry]", "Type=Application", "Exec=quindle", "Icon=quindle", "Categories=Game;CardGame;"):
            self.assertIn(line + "\n", entry)
        for size in (32, 48, 64, 128, 256):
            icon = self.path("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "quindle.png")
            with open(icon, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(int.from_bytes(head[16:20], "big"), size)

    def test_the_installed_program_draws_with_the_installed_artwork(self):
        work = tempfile.mkdtemp(prefix="quindle-installed-run-")
        try:
            script = os.path.join(work, "run.script")
            with open(script, "w") as f:
                f.write("wait 1\nscreenshot %s\n" % os.path.join(work, "splash.png"))
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            run = subprocess.run([self.path("games", "quindle"), "--headless", "--data-dir", os.path.join(work, "data"),
                                  "--script", script], capture_output=True, text=True, env=env, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertNotIn("not found", run.stderr)
            self.assertTrue(os.path.isfile(os.path.join(work, "splash.png")))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
