#!/usr/bin/env python3
"""The browser page in headless Chromium, against its site served on 127.0.0.1.

Usage: page_test.py SITE_FOLDER [unittest arguments]. Exits 77 (skipped) when
the site has not been built (scripts/web.sh; scripts/test.sh builds it).
"""
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

import browser

SITE = None

# From the menu, the park's button and the 3D choice (as the tour plays them).
MENU_TO_PARK = json.dumps([
    {"at": 4.0, "tap": "ScrollLeft"},
    {"at": 4.5, "tap": "ParkButton"},
    {"at": 5.5, "tap": "3DButton"},
])


def first(events, predicate):
    return next((e for e in events if predicate(e)), None)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="dinopark-web-")
        self.site = browser.Site(SITE, extra={"/inputs/menu-to-park.json": MENU_TO_PARK})
        self.browser = browser.Browser(self.profile)

    def tearDown(self):
        self.browser.close()
        self.site.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def run_page(self, query, timeout=90):
        """Opens the page with `query`, waits for its end, returns the trace."""
        self.browser.open(self.site.url + query)
        self.browser.wait_console(lambda l: l == "dinopark: finished" or l.startswith("uncaught"),
                                  timeout)
        self.assertNotIn(True, [l.startswith("uncaught") for l in self.browser.console],
                         "\n".join(self.browser.console[-20:]))
        return browser.trace_events(self.browser.console)

    def test_splash_reaches_the_menu_after_three_seconds_without_a_device(self):
        events = self.run_page("?scene=Splash&seconds=5&fps=60&trace=console")
        device = first(events, lambda e: e["event"] == "vr.device" and e["name"] == "")
        menu = first(events, lambda e: e["event"] == "scene.active" and e["scene"] == "Menu")
        self.assertIsNotNone(device, "the loader asks for the device \"\" first")
        self.assertIsNotNone(menu, "the menu becomes active")
        self.assertGreaterEqual(menu["t"], 3.0)
        self.assertLess(device["t"], menu["t"])
        self.assertEqual(events[-1]["event"], "pref.save", "a run that ends saves the store")

    def test_the_menu_comes_on_the_wall_clock_no_sooner_than_three_seconds(self):
        # As a player opens it: the start screen's button, then the splash.
        started = time.monotonic()
        self.browser.open(self.site.url + "?trace=console")
        self.browser.evaluate("""new Promise(function (done) {
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) { play.click(); done(); } else setTimeout(wait, 20);
            })();
        })""")
        tapped = time.monotonic()
        line = self.browser.wait_console(
            lambda l: l.startswith("{") and '"scene.active"' in l and '"Menu"' in l, 60)
        shown = time.monotonic()
        menu = json.loads(line)
        self.assertGreaterEqual(menu["t"], 3.0)
        self.assertGreaterEqual(shown - tapped, 3.0)
        print(f"\nstart to menu: {shown - started:.2f} s from opening the page "
              f"({tapped - started:.2f} s to the start button, the game's clock at {menu['t']:.2f} s)",
              file=sys.stderr)

    def test_an_input_files_taps_go_from_the_menu_to_the_park(self):
        events = self.run_page(
            "?scene=Splash&seconds=8&trace=console&input=inputs/menu-to-park.json")
        taps = [e for e in events if e["event"] == "input.action" and e["action"].startswith("tap")]
        park = first(events, lambda e: e["event"] == "scene.active" and e["scene"] == "IslandPark")
        self.assertTrue(taps, "the input file's taps are played")
        self.assertIsNotNone(park, "the taps lead to the park")
        self.assertGreater(park["t"], 5.5)

    def test_preferences_written_in_one_page_load_are_read_after_a_reload(self):
        self.run_page("?scene=Splash&seconds=4&trace=console&pref=Nick=Rex")
        self.browser.open(self.site.url + "?command=prefs")
        line = self.browser.wait_console(lambda l: l.startswith("{"), 60)
        prefs = json.loads(line)
        self.assertEqual(prefs.get("Nick"), "Rex", "a preference given to the first load")
        self.assertEqual(prefs.get("VisitCounter"), 1, "the menu's own count, saved by the game")
        # A second visit counts on from the stored value.
        events = self.run_page("?scene=Splash&seconds=4&trace=console")
        count = first(events, lambda e: e["event"] == "pref.set" and e["key"] == "VisitCounter")
        self.assertEqual(count["value"], 2)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SITE = os.path.abspath(sys.argv.pop(1))
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        print(f"no page in {SITE}: run bash scripts/web.sh first", file=sys.stderr)
        sys.exit(77)
    unittest.main()
