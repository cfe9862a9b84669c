#!/usr/bin/env python3
"""The browser page's figures: what it downloads, and a frame's logic against the native build.

Usage: web_bench.py NATIVE_DINOPARK SITE_FOLDER [--scene NAME] [--seconds S]

Everything the page downloads is the site folder's files, each counted gzip-compressed as
tools/serve_site.py sends them.

The page's timed run reports the milliseconds its engine steps took ("N frames of logic
in X ms"); the native figure is the same run's wall time less that of a run of one
frame (start-up and exit). Prints both and their ratio.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402


def native_ms(exe, scene, seconds):
    with tempfile.TemporaryDirectory() as data:
        def run(s):
            start = time.perf_counter()
            subprocess.run([exe, "run", "--scene", scene, "--seconds", str(s), "--data-dir", data],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return (time.perf_counter() - start) * 1000
        whole = min(run(seconds) for _ in range(3))
        empty = min(run(1 / 60) for _ in range(3))
        return whole - empty


def page_ms(site_folder, scene, seconds):
    site = browser.Site(site_folder)
    profile = tempfile.mkdtemp()
    page = browser.Browser(profile)
    try:
        best = None
        for _ in range(3):
            page.open(site.url + f"?scene={scene}&seconds={seconds}")
            line = page.wait_console(lambda l: "frames of logic in" in l, 300)
            ms = float(re.search(r"in ([0-9.e+]+) ms", line).group(1))
            best = ms if best is None else min(best, ms)
        return best
    finally:
        page.close()
        site.close()


def download_bytes(site_folder):
    import gzip
    total = 0
    for folder, _, files in os.walk(site_folder):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                total += len(gzip.compress(f.read(), 6))
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("native")
    parser.add_argument("site")
    parser.add_argument("--scene", default="IslandPark")
    parser.add_argument("--seconds", type=float, default=30)
    args = parser.parse_args()
    print(f"the page downloads {download_bytes(args.site) / 1e6:.2f} MB compressed")
    frames = round(args.seconds * 60)
    native = native_ms(args.native, args.scene, args.seconds)
    web = page_ms(args.site, args.scene, args.seconds)
    print(f"{args.scene}, {frames} frames: native {native / frames * 1000:.1f} us a frame, "
          f"page {web / frames * 1000:.1f} us a frame: {web / max(native, 1e-9):.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
