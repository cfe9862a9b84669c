#!/usr/bin/env python3
"""The browser page's figures: what it downloads, and a frame's logic against the native build.

Usage: web_bench.py NATIVE_DINOPARK SITE_FOLDER [--scene NAME] [--seconds S] [--until U]
                    [--input FILE] [--runs N] [--warm W]
       web_bench.py NATIVE_DINOPARK SITE_FOLDER --menu S

Everything the page downloads is the site folder's files, each counted gzip-compressed as
tools/serve_site.py sends them.

A frame's logic is taken in the steady state on both sides: the cost of a run of U
seconds (2S unless given) less that of a run of S seconds, over the frames between, so
that start-up, the scene's loading and exit count on neither side. An input script
(--input, e.g. a ride's start button tapped) is played by both. The page's timed run reports the
milliseconds its engine steps took ("N frames of logic in X ms"); the native figure is
the run's wall time. Each native figure is the least of three runs.

The browser first runs a page's program as its quick compiler made it and optimises what
runs often over the next moments, in the background; a timed run packs 50 s of riding
into some 25 ms, over before that, whereas a player's ride comes a minute after the page
opened. So the page makes each timed run RUNS times in one load (runs=, default 8) and its
figure is the least of the runs after the first WARM (default 3), optimised code as a
player's frames run it.
Prints both sides and their ratio.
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


def native_ms(exe, scene, seconds, until, script):
    with tempfile.TemporaryDirectory() as data:
        def run(s):
            command = [exe, "run", "--scene", scene, "--seconds", str(s), "--data-dir", data]
            if script:
                command += ["--input", script]
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            return (time.perf_counter() - start) * 1000
        return min(run(until) for _ in range(3)) - min(run(seconds) for _ in range(3))


def page_ms(site_folder, scene, seconds, until, script, runs, warm):
    extra = {}
    query = ""
    if script:
        with open(script, "rb") as f:
            extra["/bench-input.json"] = f.read()
        query = "&input=bench-input.json"
    site = browser.Site(site_folder, extra=extra)
    profile = tempfile.mkdtemp()
    page = browser.Browser(profile)
    def run(s):
        page.open(site.url + f"?scene={scene}&seconds={s}&runs={runs}{query}")
        page.wait_console(lambda l: l == "dinopark: finished" or l.startswith("uncaught"), 600)
        figures = [float(re.search(r"in ([0-9.e+]+) ms", line).group(1))
                   for line in page.console if "frames of logic in" in line]
        if len(figures) != runs:
            raise RuntimeError("the page's runs did not all finish:\n" + "\n".join(page.console[-10:]))
        return figures

    try:
        return min(run(until)[warm:]) - min(run(seconds)[warm:])
    finally:
        page.close()
        site.close()


# Watches the page's frames (the gaps between its animation-frame callbacks) and
# when the sound it streams first carries music rather than silence.
FRAME_PROBE = """(function () {
  var probe = window.dpFrameProbe = { longest: 0, at: 0, last: 0, firstSound: 0, long: [] };
  function frame(now) {
    if (probe.last && now - probe.last > probe.longest) {
      probe.longest = now - probe.last;
      probe.at = now;
    }
    if (probe.last && now - probe.last > 50) probe.long.push([now, now - probe.last]);
    probe.last = now;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  var start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    var b = this.buffer;
    if (!probe.firstSound && b) {
      var d = b.getChannelData(0);
      for (var i = 0; i < d.length; i++) {
        if (Math.abs(d[i]) > 0.02) { probe.firstSound = performance.now(); break; }
      }
    }
    return start.apply(this, arguments);
  };
})();"""


def menu_frames(site_folder, seconds):
    """The page as a player opens it: the start button, the splash, then `seconds` in the
    menu. Returns the longest frame (ms) after the tap, and how long after the menu showed
    its music was first heard (s)."""
    import json
    site = browser.Site(site_folder)
    page = browser.Browser(tempfile.mkdtemp())
    try:
        page.add_script(FRAME_PROBE)
        page.open(site.url + "?trace=console")
        page.evaluate("""new Promise(function (done) {
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) done(); else setTimeout(wait, 20);
            })();
        })""")
        page.evaluate('dpFrameProbe.longest = 0; document.getElementById("play").click()',
                      gesture=True)
        page.wait_console(lambda l: l.startswith("{") and '"scene.active"' in l and
                          json.loads(l).get("scene") == "Menu", 60)
        menu = page.evaluate("performance.now()")
        page.pump(seconds)
        probe = page.evaluate("dpFrameProbe")
        heard = (probe["firstSound"] - menu) / 1000 if probe["firstSound"] else float("nan")
        if os.environ.get("DP_BENCH_VERBOSE"):
            print("frames over 50 ms (s from the menu, ms):",
                  [(round((t - menu) / 1000, 2), round(ms)) for t, ms in probe["long"]])
        return probe["longest"], (probe["at"] - menu) / 1000, heard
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
    parser.add_argument("--until", type=float)
    parser.add_argument("--input")
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--warm", type=int, default=3)
    parser.add_argument("--menu", type=float, metavar="S",
                        help="instead: the longest frame from the start tap to S seconds into "
                             "the menu, and when its music is first heard")
    args = parser.parse_args()
    if args.menu:
        longest, at, heard = menu_frames(args.site, args.menu)
        print(f"longest frame {longest:.0f} ms ({at:+.1f} s from the menu showing); "
              f"the menu's music heard {heard:.1f} s after it showed")
        return 0
    if not 0 <= args.warm < args.runs <= 100:
        parser.error("--warm must be at least 0 and below --runs (at most 100)")
    until = args.until or 2 * args.seconds
    print(f"the page downloads {download_bytes(args.site) / 1e6:.2f} MB compressed")
    frames = round((until - args.seconds) * 60)
    native = native_ms(args.native, args.scene, args.seconds, until, args.input)
    web = page_ms(args.site, args.scene, args.seconds, until, args.input, args.runs, args.warm)
    print(f"{args.scene}, {frames} frames: native {native / frames * 1000:.1f} us a frame, "
          f"page {web / frames * 1000:.1f} us a frame: {web / max(native, 1e-9):.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
