#!/usr/bin/env python3
"""The browser page's figures: what it downloads, a frame's logic against the native build, the
wasm heap over a visit, and the frames of the start.

Usage: web_bench.py NATIVE_BUILD SITE_FOLDER [--scene NAME] [--seconds S] [--until U]
                    [--input FILE] [--runs N] [--warm W] [--series K]
       web_bench.py NATIVE_BUILD SITE_FOLDER --menu S
       web_bench.py NATIVE_BUILD SITE_FOLDER --visit S

NATIVE_BUILD is the native build folder (its bench/bench_frame_budget) or that program.
Everything the page downloads is the site folder's files, each counted gzip-compressed as
tools/serve_site.py sends them.

A frame's logic is taken over the same frames on both sides, those from S to U seconds of
game time (2S unless given) of one run, so that start-up, the scene's loading and exit
count on neither side. Native: this thread's CPU time of each of those frames
(bench_frame_budget, no drawing, no sound), summed. Page: its engine steps timed by the
page itself, which has one thread (the logic's milliseconds at each whole second of game
time, "logic ms by second"), the difference between U and S. An input script (--input,
e.g. a ride's start button tapped) is played by both.

The browser first runs a page's program as its quick compiler made it and optimises what
runs often over the next moments, in the background; a timed run packs 50 s of riding
into some 25 ms, over before that, whereas a player's ride comes a minute after the page
opened. So the page makes each timed run RUNS times in one load (runs=, default 20) and its
figure is the median of the runs after the first WARM (default 5), optimised code as a
player's frames run it. The whole comparison is made K times in series (--series, default
5), native and page one after the other each time; it prints each series' ratio and their
spread (the largest less the smallest, over the smallest).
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


def frame_budget_program(native):
    if os.path.isdir(native):
        return os.path.join(native, "bench", "bench_frame_budget")
    return native


def native_ms(program, scene, seconds, until, script):
    """The native thread's CPU time of the frames from `seconds` to `until`, in ms."""
    import json
    command = [program, "--scene", scene, "--from", str(seconds), "--until", str(until),
               "--json"]
    if script:
        command += ["--input", script]
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])["total_us"] / 1000


def page_ms(page, site, scene, seconds, until, script, runs, warm):
    """The page's own time of the same frames, in ms: the median over the runs after `warm`."""
    import json
    query = "&input=bench-input.json" if script else ""
    page.open(site.url + f"?scene={scene}&seconds={until}&runs={runs}{query}")
    page.wait_console(lambda l: l == "dinopark: finished" or l.startswith("uncaught"), 900)
    marks = [json.loads(line.split(": ", 2)[2]) for line in page.console
             if line.startswith("dinopark: logic ms by second: ")]
    if len(marks) != runs:
        raise RuntimeError("the page's runs did not all finish:\n" + "\n".join(page.console[-10:]))
    figures = sorted(m[int(until)] - m[int(seconds)] for m in marks[warm:])
    return figures[len(figures) // 2]


# Watches the page's frames (the gaps between its animation-frame callbacks) and
# when the sound it streams first carries music rather than silence.
FRAME_PROBE = """(function () {
  var probe = window.dpFrameProbe = { longest: 0, at: 0, last: 0, firstSound: 0, long: [],
                                      ready: 0, tap: 0, splash: 0, splashShown: 0, menu: 0,
                                      toMenu: 0 };
  function frame(now) {
    if (probe.last && now - probe.last > probe.longest) {
      probe.longest = now - probe.last;
      probe.at = now;
    }
    if (probe.last && now - probe.last > 50) probe.long.push([now, now - probe.last]);
    // The longest frame from the tap to half a second into the menu.
    if (probe.tap && probe.last && (!probe.menu || now < probe.menu + 500))
      probe.toMenu = Math.max(probe.toMenu, now - probe.last);
    if (probe.splash && !probe.splashShown) probe.splashShown = now;
    probe.last = now;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  var log = console.log;
  console.log = function (text) {
    if (typeof text == "string" && text.indexOf('"scene.active"') >= 0) {
      if (!probe.splash && text.indexOf('"Splash"') >= 0) probe.splash = performance.now();
      if (!probe.menu && text.indexOf('"Menu"') >= 0) probe.menu = performance.now();
    }
    return log.apply(console, arguments);
  };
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
    """The page as a player opens it a second time (its files cached by the first): the start
    button, the tap, the splash, then `seconds` in the menu. Returns the figures in ms: open to
    a ready start button, the tap to the splash's first frame shown, the longest frame from the
    tap to half a second into the menu, the longest frame to the end and when it was (s from
    the menu showing), and how long after the menu showed its music was first heard (s)."""
    site = browser.Site(site_folder)
    page = browser.Browser(tempfile.mkdtemp())
    wait_ready = """new Promise(function (done) {
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) done(performance.now()); else setTimeout(wait, 5);
            })();
        })"""
    try:
        page.open(site.url + "?trace=console")
        page.evaluate(wait_ready)
        page.pump(2)  # the offline copy stored
        page.add_script(FRAME_PROBE)
        page.open(site.url + "?trace=console")
        ready = page.evaluate(wait_ready)
        page.evaluate('dpFrameProbe.longest = 0; dpFrameProbe.tap = performance.now(); '
                      'document.getElementById("play").click()', gesture=True)
        page.wait_console(lambda l: l.startswith("{") and '"scene.active"' in l and
                          '"Menu"' in l, 60)
        page.pump(seconds)
        probe = page.evaluate("dpFrameProbe")
        menu = probe["menu"]
        heard = (probe["firstSound"] - menu) / 1000 if probe["firstSound"] else float("nan")
        if os.environ.get("DP_BENCH_VERBOSE"):
            print("frames over 50 ms (s from the menu, ms):",
                  [(round((t - menu) / 1000, 2), round(ms)) for t, ms in probe["long"]])
        return {"ready": ready, "splash": probe["splashShown"] - probe["tap"],
                "toMenu": probe["toMenu"], "longest": probe["longest"],
                "at": (probe["at"] - menu) / 1000, "heard": heard}
    finally:
        page.close()
        site.close()


# A visit as a player makes it, in 3D mode by taps: the park walked with the stick, an
# episode that ends by itself, the steel coaster and the condor ridden, back to the menu.
VISIT = [
    {"at": 4.0, "tap": "ScrollLeft"}, {"at": 4.5, "tap": "ParkButton"},
    {"at": 5.5, "tap": "3DButton"}, {"at": 8.0, "stick": [0, 1]}, {"at": 40.0, "stick": [0, 0]},
    {"at": 60.0, "tap": "BackToMenu"}, {"at": 63.0, "tap": "MovieButton"},
    {"at": 64.0, "tap": "Epizode3"}, {"at": 65.0, "tap": "3DButton"},
    {"at": 120.0, "tap": "ScrollRight"}, {"at": 120.5, "tap": "CoastersButton"},
    {"at": 121.0, "tap": "RideButton4"}, {"at": 121.5, "tap": "3DButton"},
    {"at": 124.0, "tap": "StartButton"}, {"at": 220.0, "tap": "MenuButton"},
    {"at": 223.0, "tap": "ScrollRight"}, {"at": 223.5, "tap": "CoastersButton"},
    {"at": 224.0, "tap": "RideButton1"}, {"at": 224.5, "tap": "3DButton"},
    {"at": 227.0, "tap": "StartButton"}, {"at": 285.0, "tap": "MenuButton"},
]


def visit_memory(site_folder, seconds):
    """The page played as a player visits (VISIT), sound on from the start tap: the wasm
    heap's size every few seconds (it grows and never shrinks) and the scenes shown."""
    import json
    site = browser.Site(site_folder, extra={"/bench-visit.json": json.dumps(VISIT).encode()})
    page = browser.Browser(tempfile.mkdtemp())
    try:
        page.open(site.url + "?trace=console&input=bench-visit.json")
        page.evaluate("""new Promise(function (done) {
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) done(); else setTimeout(wait, 20);
            })();
        })""")
        page.evaluate('document.getElementById("play").click()', gesture=True)
        samples = []
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            page.pump(5)
            mib = page.evaluate("HEAP8.buffer.byteLength") / 1048576
            samples.append((round(time.monotonic() - start), mib))
        scenes = [json.loads(l)["scene"] for l in page.console
                  if l.startswith("{") and '"scene.active"' in l]
        sound = [l for l in page.console if l.startswith("dinopark: sound ")]
        return samples, scenes, sound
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
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--warm", type=int, default=5)
    parser.add_argument("--series", type=int, default=5)
    parser.add_argument("--menu", type=float, metavar="S",
                        help="instead: the start's figures (start button, splash, the frames "
                             "to S seconds into the menu) and when the menu's music is first "
                             "heard")
    parser.add_argument("--visit", type=float, metavar="S",
                        help="instead: the wasm heap over S seconds of a player's visit")
    args = parser.parse_args()
    if args.visit:
        samples, scenes, sound = visit_memory(args.site, args.visit)
        print("scenes:", " ".join(scenes))
        print("sound:", "; ".join(sound) or "never opened")
        print("wasm heap (s, MiB):", " ".join(f"{t}:{m:.0f}" for t, m in samples))
        print(f"the page's wasm heap at most {max(m for _, m in samples):.0f} MiB")
        return 0
    if args.menu:
        f = menu_frames(args.site, args.menu)
        print(f"start button ready {f['ready']:.0f} ms after opening (cached); the tap to the "
              f"splash's first frame {f['splash']:.0f} ms; longest frame from the tap to the "
              f"menu {f['toMenu']:.0f} ms; longest to {args.menu:g} s into the menu "
              f"{f['longest']:.0f} ms ({f['at']:+.1f} s from the menu showing); the menu's "
              f"music heard {f['heard']:.2f} s after it showed")
        return 0
    if not 0 <= args.warm < args.runs <= 100:
        parser.error("--warm must be at least 0 and below --runs (at most 100)")
    until = args.until or 2 * args.seconds
    if until != int(until) or args.seconds != int(args.seconds) or until <= args.seconds:
        parser.error("--seconds and --until must be whole seconds, --until the later")
    print(f"the page downloads {download_bytes(args.site) / 1e6:.2f} MB compressed")
    frames = round((until - args.seconds) * 60)
    program = frame_budget_program(args.native)
    extra = {}
    if args.input:
        with open(args.input, "rb") as f:
            extra["/bench-input.json"] = f.read()
    site = browser.Site(args.site, extra=extra)
    page = browser.Browser(tempfile.mkdtemp())
    ratios = []
    try:
        for k in range(args.series):
            native = native_ms(program, args.scene, args.seconds, until, args.input)
            web = page_ms(page, site, args.scene, args.seconds, until, args.input, args.runs,
                          args.warm)
            ratios.append(web / max(native, 1e-9))
            print(f"series {k + 1}: {args.scene}, {frames} frames: native {native / frames * 1000:.2f} us "
                  f"a frame (thread CPU), page {web / frames * 1000:.2f} us a frame: "
                  f"{ratios[-1]:.2f}x", flush=True)
    finally:
        page.close()
        site.close()
    spread = (max(ratios) - min(ratios)) / min(ratios)
    print(f"{args.scene}: page over native {min(ratios):.2f}x to {max(ratios):.2f}x, median "
          f"{sorted(ratios)[len(ratios) // 2]:.2f}x; spread {spread * 100:.0f} % over "
          f"{len(ratios)} series")
    return 0


if __name__ == "__main__":
    sys.exit(main())
