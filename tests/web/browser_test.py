"""The page tests' harness (tests/web/browser.py) itself: its browser gets the DevTools pipe
whatever descriptors the pipe's ends happen to have. Exits 77 (skipped) without Chromium."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

# Run in a fresh interpreter whose descriptors 3 and 4 are free, so that the harness's
# first pipe gets exactly those.
CHILD = r"""
import os, sys, tempfile
sys.path.insert(0, sys.argv[1])
import browser
profile = tempfile.mkdtemp(prefix="dinopark-harness-")
probe = os.pipe()
assert probe == (3, 4), probe
os.close(probe[0]); os.close(probe[1])
b = browser.Browser(profile)
print("pipe ends", b.to_browser_r, b.to_browser_w, flush=True)
version = b.call("Browser.getVersion", timeout=30)
print("answered", version.get("product", ""), flush=True)
b.close()
import shutil; shutil.rmtree(profile, True)
"""


class HarnessTest(unittest.TestCase):
    def test_the_browser_gets_its_pipe_when_the_ends_are_descriptors_3_and_4(self):
        child = subprocess.run([sys.executable, "-c", CHILD, HERE], close_fds=True,
                               capture_output=True, text=True, timeout=120)
        self.assertEqual(child.returncode, 0, child.stdout + child.stderr)
        self.assertIn("pipe ends 3 4", child.stdout)
        self.assertIn("answered", child.stdout)


if __name__ == "__main__":
    if not (shutil.which("chromium-headless-shell") or shutil.which("chromium")):
        print("no headless Chromium (scripts/setup.sh installs chromium-headless-shell)",
              file=sys.stderr)
        sys.exit(77)
    unittest.main()
