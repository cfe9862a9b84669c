#!/usr/bin/env python3
"""The browser page in headless Chromium, against its site served on 127.0.0.1.

Usage: page_test.py SITE_FOLDER [unittest arguments]. Exits 77 (skipped) when
the site has not been built (scripts/web.sh; scripts/test.sh builds it).
"""
import gzip
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

import browser

HERE = os.path.dirname(os.path.abspath(__file__))

SITE = None

# From the menu, the park's button and the 3D choice (as the tour plays them).
MENU_TO_PARK = json.dumps([
    {"at": 4.0, "tap": "ScrollLeft"},
    {"at": 4.5, "tap": "ParkButton"},
    {"at": 5.5, "tap": "3DButton"},
])

# Watches the page's audio contexts and what they are given to play.
SOUND_PROBE = """(function () {
  var probe = window.dpSoundProbe = { contexts: [], buffers: 0, peak: 0 };
  var Original = window.AudioContext;
  window.AudioContext = function (options) {
    var context = options ? new Original(options) : new Original();
    probe.contexts.push(context);
    return context;
  };
  window.AudioContext.prototype = Original.prototype;
  var start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    probe.buffers++;
    var b = this.buffer;
    for (var c = 0; b && c < b.numberOfChannels; c++) {
      var d = b.getChannelData(c);
      for (var i = 0; i < d.length; i++) probe.peak = Math.max(probe.peak, Math.abs(d[i]));
    }
    return start.apply(this, arguments);
  };
  probe.report = function () {
    var last = probe.contexts[probe.contexts.length - 1];
    return { states: probe.contexts.map(function (c) { return c.state; }),
             buffers: probe.buffers, peak: probe.peak, seconds: last ? last.currentTime : 0 };
  };
})();"""

# A browser's immersive VR as a phone with a viewer would offer it: a session whose
# frames come with the viewer's pose (turned by `yaw`, degrees to the right) and two
# eyes' views, each half of a layer that is shown on the page's canvas after each frame.
# `refuse` makes it strict: "gesture" grants a session only to a request made inside the
# handler of the player's own tap (a trusted click), as some phones' browsers do; an
# error name ("NotSupportedError") refuses every request so.
XR_STUB = """(function () {
  var stub = window.dpXRStub = { yaw: 0, frames: 0, session: null, refuse: null, asked: 0 };
  function times(a, b) {
    var m = new Float32Array(16);
    for (var c = 0; c < 4; c++) for (var r = 0; r < 4; r++)
      for (var k = 0; k < 4; k++) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
  }
  function turn(degrees) {  // about +y, a turn to the right for positive degrees
    var a = -degrees * Math.PI / 180, c = Math.cos(a), s = Math.sin(a);
    return new Float32Array([c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1]);
  }
  function shift(x) { return new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1]); }
  function transposed(m) {
    var t = new Float32Array(16);
    for (var c = 0; c < 4; c++) for (var r = 0; r < 4; r++) t[r * 4 + c] = m[c * 4 + r];
    return t;
  }
  function perspective(aspect) {
    var f = 1 / Math.tan(Math.PI / 4), n = 0.1, far = 1000;
    return new Float32Array([f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                             0, 0, 2 * far * n / (n - far), 0]);
  }
  function Session() { this.listeners = {}; this.renderState = { baseLayer: null }; this.ended = false; }
  Session.prototype.addEventListener = function (type, f) {
    (this.listeners[type] = this.listeners[type] || []).push(f);
  };
  Session.prototype.dispatch = function (type) {
    var self = this;
    (this.listeners[type] || []).forEach(function (f) { f({ session: self, type: type }); });
  };
  Session.prototype.updateRenderState = function (state) {
    if (state.baseLayer) this.renderState.baseLayer = state.baseLayer;
  };
  Session.prototype.requestReferenceSpace = function () { return Promise.resolve({}); };
  Session.prototype.requestAnimationFrame = function (callback) {
    var self = this;
    return window.requestAnimationFrame(function (time) {
      if (self.ended) return;
      stub.frames++;
      callback(time, new Frame(self));
      self.renderState.baseLayer.present();
    });
  };
  Session.prototype.end = function () {
    if (!this.ended) { this.ended = true; this.dispatch("end"); }
    return Promise.resolve();
  };
  function Frame(session) { this.session = session; }
  Frame.prototype.getViewerPose = function () {
    var layer = this.session.renderState.baseLayer;
    var head = turn(stub.yaw);
    var a = stub.yaw * Math.PI / 360;
    var aspect = layer.framebufferWidth / 2 / layer.framebufferHeight;
    return {
      transform: { orientation: { x: 0, y: -Math.sin(a), z: 0, w: Math.cos(a) }, matrix: head,
                   inverse: { matrix: transposed(head) } },
      views: ["left", "right"].map(function (eye, e) {
        return { eye: eye, projectionMatrix: perspective(aspect),
                 transform: { matrix: times(head, shift(e ? 0.032 : -0.032)) } };
      }),
    };
  };
  window.XRWebGLLayer = function (session, gl) {
    var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    this.framebufferWidth = w;
    this.framebufferHeight = h;
    this.framebuffer = gl.createFramebuffer();
    var texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
    gl.bindFramebuffer(gl.FRAMEBUFFER, this.framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.bindTexture(gl.TEXTURE_2D, null);
    var fb = this.framebuffer;
    this.getViewport = function (view) {
      return { x: view.eye === "left" ? 0 : w / 2, y: 0, width: w / 2, height: h };
    };
    this.present = function () {  // the compositor: the layer onto the page
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, fb);
      gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
      gl.blitFramebuffer(0, 0, w, h, 0, 0, w, h, gl.COLOR_BUFFER_BIT, gl.NEAREST);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    };
  };
  // Without a headset the browser's own would wait for ever.
  WebGL2RenderingContext.prototype.makeXRCompatible = function () { return Promise.resolve(); };
  Object.defineProperty(navigator, "xr", { configurable: true, value: {
    isSessionSupported: function (mode) { return Promise.resolve(mode === "immersive-vr"); },
    requestSession: function (mode) {
      stub.asked++;
      var tap = window.event && window.event.isTrusted && window.event.type === "click";
      if (stub.refuse === "gesture" && !tap)
        return Promise.reject(new DOMException("The requested session requires user activation.",
                                               "SecurityError"));
      if (stub.refuse && stub.refuse !== "gesture")
        return Promise.reject(new DOMException("No such session here.", stub.refuse));
      stub.session = new Session();
      return Promise.resolve(stub.session);
    },
  } });
})();"""


def first(events, predicate):
    return next((e for e in events if predicate(e)), None)


def luminance(rgb):
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]


def region(pixels, x0, y0, x1, y1):
    return [pixels[y][x] for y in range(y0, y1) for x in range(x0, x1)]


def mean(colours):
    n = max(1, len(colours))
    return tuple(sum(c[i] for c in colours) / n for i in range(3))


class PageTest(unittest.TestCase):
    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="dinopark-web-")
        extra = {"/inputs/menu-to-park.json": MENU_TO_PARK}
        catalogue = os.path.join(HERE, "..", "..", "assets", "crosspromotion")
        with open(os.path.join(catalogue, "games.json"), "rb") as f:
            games = f.read()
        icons = {}
        for name in os.listdir(os.path.join(catalogue, "icons")):
            with open(os.path.join(catalogue, "icons", name), "rb") as f:
                icons[name] = f.read()
        # A catalogue served over HTTP: whole, missing, with icons that are no pictures,
        # and with icons larger than the game accepts.
        extra["/good/games.json"] = games
        extra["/missing/games.json"] = (404, "no such file")
        extra["/junk/games.json"] = games
        for name, data in icons.items():
            extra["/good/icons/" + name] = data
            extra["/junk/icons/" + name] = b"<html>not a picture</html>"
        # A remote configuration served over HTTP: whole, missing, no JSON, beyond the
        # size cap, and answering only after the game's time-out.
        with open(os.path.join(HERE, "..", "..", "assets", "remote_config.json"), "rb") as f:
            remote = json.loads(f.read())
        remote["coasters_order"] = "SteelCoaster;Condor"
        extra["/remote/good.json"] = json.dumps(remote)
        extra["/remote/junk.json"] = "<html>no configuration here</html>"
        extra["/remote/large.json"] = json.dumps({"pad": "x" * (1536 * 1024)})
        extra["/remote/slow.json"] = (200, json.dumps(remote), 4.0)
        # An input script that comes only after every request of the game has given up.
        extra["/inputs/slow.json"] = (200, MENU_TO_PARK, 8.0)
        self.site = browser.Site(SITE, extra=extra)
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

    def play(self, query):
        """Opens the page with `query` and presses its start button, as a player does."""
        self.browser.open(self.site.url + query)
        self.browser.evaluate("""new Promise(function (done) {
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) done(); else setTimeout(wait, 20);
            })();
        })""")
        self.browser.evaluate('document.getElementById("play").click()', gesture=True)

    def wait_trace(self, predicate, timeout=60):
        line = self.browser.wait_console(
            lambda l: l.startswith("{") and predicate(json.loads(l)), timeout)
        return json.loads(line)

    def screenshot(self, name):
        path = os.path.join(self.profile, name)
        self.browser.screenshot(path)
        if os.environ.get("DP_WEB_SHOTS"):
            shutil.copy(path, os.environ["DP_WEB_SHOTS"])
        return browser.read_png(path)

    def test_the_menus_captions_are_drawn(self):
        self.play("?trace=console")
        self.wait_trace(lambda e: e["event"] == "scene.active" and e["scene"] == "Menu")
        self.browser.pump(1.5)
        width, height, pixels = self.screenshot("menu.png")
        # The title and the buttons' captions sit in the middle of the upper half:
        # text is ink far brighter or darker than what lies around it.
        band = region(pixels, width * 3 // 10, height // 8, width * 7 // 10, height * 2 // 3)
        levels = sorted(luminance(c) for c in band)
        median = levels[len(levels) // 2]
        ink = [v for v in levels if abs(v - median) > 90]
        self.assertGreater(len(ink), 400, "the captions' letters are drawn")
        self.assertLess(len(ink), len(band) // 3, "ink is letters, not the whole picture")
        # The scene is drawn behind the menu: the sky above differs from the ground below.
        sky = mean(region(pixels, 0, 0, width // 10, height // 10))
        ground = mean(region(pixels, 0, height * 9 // 10, width // 10, height))
        self.assertGreater(abs(luminance(sky) - luminance(ground)), 20)
        # The sandy path runs from the viewer's feet: the ground under the camera, one of
        # whose corners lies in the eye's own plane, stays where it is (some browsers drew
        # it over everything below the eye).
        path = mean(region(pixels, width * 9 // 20, height * 19 // 20, width * 11 // 20, height))
        self.assertGreater(path[0], path[1], "sand, not grass, at the bottom middle")

    def test_sound_plays_after_the_start_tap_and_rests_while_the_page_is_hidden(self):
        self.browser.add_script(SOUND_PROBE)
        self.play("?trace=console")
        self.browser.wait_console(lambda l: l == "dinopark: sound running", 30)
        self.wait_trace(lambda e: e["event"] == "scene.active" and e["scene"] == "Menu")
        # The page makes a clip's sound a few milliseconds a frame, the playing ones first: on a
        # slow machine the menu's music is heard some seconds after the menu shows, not at once.
        self.browser.pump(2.0)
        heard = self.browser.evaluate("dpSoundProbe.report()")
        deadline = time.monotonic() + 30
        while heard["peak"] <= 0.02 and time.monotonic() < deadline:
            self.browser.pump(0.5)
            heard = self.browser.evaluate("dpSoundProbe.report()")
        self.assertEqual(heard["states"], ["running"], "one audio context, running")
        self.assertGreater(heard["buffers"], 20, "the mix streams to the device")
        self.assertGreater(heard["peak"], 0.02, "the menu's music is in it")
        self.assertGreater(heard["seconds"], 1.0, "the device's clock runs")

        def set_hidden(hidden):
            self.browser.evaluate(f"""Object.defineProperty(document, "hidden",
                {{ configurable: true, get: function () {{ return {str(hidden).lower()}; }} }});
                document.dispatchEvent(new Event("visibilitychange"))""")

        set_hidden(True)
        self.browser.wait_console(lambda l: l == "dinopark: sound closed", 10)
        hidden = self.browser.evaluate("dpSoundProbe.report()")
        self.assertEqual(hidden["states"], ["closed"], "a hidden page holds no audio context")
        set_hidden(False)
        self.browser.pump(1.5)
        back = self.browser.evaluate("dpSoundProbe.report()")
        self.assertEqual(back["states"], ["closed", "running"], "sound comes back when shown")
        self.assertGreater(back["buffers"], hidden["buffers"])
        self.assertFalse([l for l in self.browser.console if l.startswith("uncaught")])

    def test_vr_mode_shows_two_halves_through_the_lenses(self):
        self.play("?trace=console&pref=PrefVRMode=1&scene=IslandPark")
        self.wait_trace(lambda e: e["event"] == "vr.device" and e["name"] == "cardboard")
        self.browser.pump(1.5)
        width, height, pixels = self.screenshot("vr.png")
        half = width // 2
        left = region(pixels, half // 4, height // 4, half * 3 // 4, height * 3 // 4)
        right = region(pixels, half + half // 4, height // 4, half + half * 3 // 4, height * 3 // 4)
        for side in (left, right):
            self.assertGreater(luminance(mean(side)), 30, "each eye sees the scene")
        difference = max(abs(a - b) for a, b in zip(mean(left), mean(right)))
        self.assertLess(difference, 25, "both eyes see the same scene")
        # The lens pass leaves the corners and the seam between the eyes dark.
        seam = region(pixels, half - 1, height // 2 - 20, half + 1, height // 2 + 20)
        corners = [pixels[2][2], pixels[2][width - 3], pixels[height - 3][2],
                   pixels[height - 3][width - 3]]
        self.assertLess(luminance(mean(seam)), 20, "the eyes' pictures are apart")
        self.assertLess(luminance(mean(corners)), 20, "the lenses' edge is dark")
        # The page is in VR mode: the viewer's controls instead of the stick and back.
        state = self.browser.evaluate("""[document.body.classList.contains("vr"),
            document.getElementById("stick").hidden, document.getElementById("vr").hidden]""")
        self.assertEqual(state, [True, True, False])
        self.assertIn("dinopark: VR through the phone's orientation", self.browser.console,
                      "without an immersive session, the page's own stereo and the phone's head")

    def test_vr_mode_uses_the_browsers_immersive_session_where_it_offers_one(self):
        self.browser.add_script(XR_STUB)
        self.play("?trace=console&pref=PrefVRMode=1&scene=IslandPark")
        self.browser.wait_console(
            lambda l: l == "dinopark: VR through the browser's immersive session", 30)
        self.browser.pump(1.5)
        self.assertGreater(self.browser.evaluate("dpXRStub.frames"), 10,
                           "the session's frames run the game")
        width, height, pixels = self.screenshot("immersive.png")
        half = width // 2
        left = region(pixels, half // 4, height // 4, half * 3 // 4, height * 3 // 4)
        right = region(pixels, half + half // 4, height // 4, half + half * 3 // 4, height * 3 // 4)
        for side in (left, right):
            self.assertGreater(luminance(mean(side)), 30, "each eye's view is drawn")
        self.assertLess(max(abs(a - b) for a, b in zip(mean(left), mean(right))), 25)
        # The compositor undoes the lenses: the game draws no lens pass, no dark corners.
        corners = [pixels[2][2], pixels[2][width - 3], pixels[height - 3][2],
                   pixels[height - 3][width - 3]]
        self.assertGreater(luminance(mean(corners)), 30, "the eyes' views fill their halves")
        # The viewer's pose is the head: turning it turns the game's camera.
        self.browser.evaluate("dpXRStub.yaw = 90")
        turned = self.wait_trace(lambda e: e["event"] == "camera.pose" and
                                 abs(e["rotation"][1] - 90) < 1, 10)
        self.assertLess(abs(turned["rotation"][0]) + abs(turned["rotation"][2]), 1)
        # Ending the session with the browser's own control leaves VR mode.
        self.browser.evaluate("dpXRStub.session.end()")
        self.wait_trace(lambda e: e["event"] == "scene.active" and e["scene"] == "Menu", 20)
        self.assertFalse([l for l in self.browser.console if l.startswith("uncaught")])

    def test_a_refused_immersive_session_is_asked_again_from_the_players_own_tap(self):
        # The game enters VR a frame after the tap that chose it: a strict browser refuses
        # that request. The page plays on in its own VR and offers a tap that asks again.
        self.browser.add_script(XR_STUB)
        self.browser.add_script('dpXRStub.refuse = "gesture"')
        self.play("?trace=console&pref=PrefVRMode=1&scene=IslandPark")
        self.browser.wait_console(lambda l: l == "dinopark: VR through the phone's orientation", 30)
        self.assertTrue([l for l in self.browser.console if "no immersive VR session" in l])
        self.browser.pump(1.0)
        offer = self.browser.evaluate("""(function () {
            var b = document.getElementById("immersive"), r = b.getBoundingClientRect();
            return { hidden: b.hidden, text: b.textContent, x: r.left + r.width / 2,
                     y: r.top + r.height / 2 };
        })()""")
        self.assertEqual([offer["hidden"], offer["text"]], [False, "Tap to enter immersive VR"])
        width, height, pixels = self.screenshot("immersive-offer.png")
        corners = [pixels[2][2], pixels[height - 3][width - 3]]
        self.assertLess(luminance(mean(corners)), 20, "meanwhile the page's own lens pass")
        # The player's tap on it: a real click, inside whose handler the session is asked.
        self.browser.click(offer["x"], offer["y"])
        self.browser.wait_console(
            lambda l: l == "dinopark: VR through the browser's immersive session", 10)
        # The session's frames come in real time: a loaded machine draws fewer a second.
        for _ in range(20):
            self.browser.pump(0.5)
            if self.browser.evaluate("dpXRStub.frames") > 10:
                break
        self.assertEqual(self.browser.evaluate("dpXRStub.asked"), 2)
        self.assertGreater(self.browser.evaluate("dpXRStub.frames"), 10)
        self.assertTrue(self.browser.evaluate('document.getElementById("immersive").hidden'))
        width, height, pixels = self.screenshot("immersive-after-tap.png")
        corners = [pixels[2][2], pixels[height - 3][width - 3]]
        self.assertGreater(luminance(mean(corners)), 30, "the session's views, no lens pass")
        # The tap went to the control, not to the game as the viewer's button.
        events = browser.trace_events(self.browser.console)
        self.assertIsNone(first(events, lambda e: e["event"] == "pointer.tap"))
        self.browser.evaluate("dpXRStub.session.end()")
        self.wait_trace(lambda e: e["event"] == "scene.active" and e["scene"] == "Menu", 20)
        self.assertFalse([l for l in self.browser.console if l.startswith("uncaught")])

    def test_an_immersive_session_a_tap_cannot_bring_is_not_offered_again(self):
        self.browser.add_script(XR_STUB)
        self.browser.add_script('dpXRStub.refuse = "NotSupportedError"')
        self.play("?trace=console&pref=PrefVRMode=1&scene=IslandPark")
        self.browser.wait_console(lambda l: l == "dinopark: VR through the phone's orientation", 30)
        self.browser.pump(1.0)
        self.assertTrue(self.browser.evaluate('document.getElementById("immersive").hidden'))
        self.assertEqual(self.browser.evaluate("dpXRStub.asked"), 1)

    def test_the_page_starts_offline_after_the_first_visit(self):
        url = self.site.url
        self.browser.open(url)
        self.assertTrue(self.browser.evaluate(
            "navigator.serviceWorker.ready.then(function (r) { return !!r.active; })"))
        self.site.close()  # nothing answers at the address any more
        self.browser.open(url)
        state = self.browser.evaluate("""new Promise(function (done) {
            var tries = 0;
            (function wait() {
                var play = document.getElementById("play");
                if (play && !play.disabled) done("ready");
                else if (++tries > 1500) done("the game did not load");
                else setTimeout(wait, 20);
            })();
        })""")
        self.assertEqual(state, "ready", "the program and its data come from the offline copy")

    def test_web_requests_keep_their_contract_in_the_browser(self):
        cases = [
            # (catalogue folder, what the run's log must show); one profile for all, so the
            # whole catalogue, whose icons the game then keeps, comes last
            ("missing", "Datafile download error: HTTP 404"),
            ("junk", "not a PNG or JPEG picture"),
            ("good", None),
        ]
        for folder, expected in cases:
            with self.subTest(catalogue=folder):
                # On the wall clock: a transfer takes real time, which a timed run outpaces.
                base = self.site.url + folder + "/"
                self.play("?trace=console&set=crosspromotion.catalogue_base_url=" + base)
                if expected is None:
                    shown = self.wait_trace(lambda e: e["event"] == "ui.picture", 30)
                    self.assertEqual(shown["value"], "raptorrun.png",
                                     "the icon fetched over HTTP is decoded and shown")
                else:
                    self.wait_trace(lambda e: e["event"] == "log" and expected in e["text"], 30)
                    self.browser.pump(0.5)
                    events = browser.trace_events(self.browser.console)
                    self.assertFalse([e for e in events if e["event"] == "ui.picture"],
                                     "nothing is shown without a picture")

    def test_the_remote_configuration_is_fetched_over_http_with_its_contract(self):
        cases = [
            # (document, what the run's log must show); a whole document last: once fetched,
            # the game keeps it for its cache period and fetches no more
            ("missing.json", "HTTP 404"),
            ("junk.json", "not valid JSON"),
            ("large.json", "larger than the limit of 1048576 bytes"),
            ("slow.json", "timed out after 1 s"),
            ("good.json", None),
        ]
        for document, expected in cases:
            with self.subTest(document=document):
                self.play("?trace=console&set=remote_config.fetch_timeout_seconds=1"
                          "&set=remote_config.url=" + self.site.url + "remote/" + document)
                fetched = self.wait_trace(lambda e: e["event"] == "remote.fetch", 30)
                self.browser.pump(0.5)
                events = browser.trace_events(self.browser.console)
                if expected is None:
                    self.assertEqual(fetched["status"], "completed")
                    activated = first(events, lambda e: e["event"] == "remote.activate")
                    self.assertEqual(activated, {**activated, "changed": True},
                                     "the fetched values are taken")
                else:
                    self.assertEqual(fetched["status"], "faulted")
                    self.assertTrue([e for e in events if e["event"] == "log" and
                                     "remote configuration: fetch from" in e["text"] and
                                     expected in e["text"]], expected)
                    self.assertIsNone(first(events, lambda e: e["event"] == "remote.activate"))

    def test_analytics_leave_gzipped_and_with_keepalive_when_the_page_is_hidden(self):
        # A logs endpoint on another origin, answering the browser's preflight as the
        # collector does; it keeps each body as it came and as it decodes.
        posts = []

        class Logs(http.server.BaseHTTPRequestHandler):
            def cors(self, status):
                self.send_response(status)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Methods", "POST")
                self.send_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding")

            def do_OPTIONS(self):
                self.cors(204)
                self.end_headers()

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                encoding = self.headers.get("Content-Encoding")
                text = gzip.decompress(body) if encoding == "gzip" else body
                posts.append({"type": self.headers.get("Content-Type"), "encoding": encoding,
                              "magic": body[:2], "body": json.loads(text)})
                self.cors(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", "2")
                self.end_headers()
                self.wfile.write(b"{}")

            def log_message(self, *args):
                pass

        def names(post):
            self.assertEqual(post["type"], "application/json")
            resource = post["body"]["resourceLogs"][0]
            keys = [a["key"] for a in resource["resource"]["attributes"]]
            self.assertIn("dinopark.install_id", keys)
            return [r["body"]["stringValue"] for r in resource["scopeLogs"][0]["logRecords"]]

        def wait_post():
            deadline = time.monotonic() + 15
            while not posts and time.monotonic() < deadline:
                self.browser.pump(0.2)
            self.assertTrue(posts, "a batch was sent")
            return posts.pop(0)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Logs)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            endpoint = f"http://127.0.0.1:{server.server_address[1]}/v1/logs"
            with self.subTest("a visible page's batches leave gzip-compressed"):
                self.play("?trace=console&set=analytics.batch_size=1"
                          "&set=analytics.endpoint=" + endpoint)
                self.assertEqual(self.browser.evaluate("typeof CompressionStream"), "function")
                post = wait_post()
                self.assertEqual((post["encoding"], post["magic"]), ("gzip", b"\x1f\x8b"))
                self.assertTrue(names(post), "the batch holds the events")
            posts.clear()
            with self.subTest("hiding the page sends what is pending at once, plain"):
                self.play("?trace=console&set=analytics.endpoint=" + endpoint)
                self.wait_trace(lambda e: e["event"] == "analytics.event" and e["name"] == "Menu")
                self.browser.pump(1.0)
                self.assertEqual(posts, [], "a batch waits for its size or its interval")
                self.browser.evaluate("""Object.defineProperty(document, "hidden",
                    { configurable: true, get: function () { return true; } });
                    document.dispatchEvent(new Event("visibilitychange"))""")
                post = wait_post()
                self.assertIsNone(post["encoding"])
                self.assertIn("Menu", names(post))
        finally:
            server.shutdown()
            server.server_close()

    def test_splash_reaches_the_menu_after_three_seconds_without_a_device(self):
        events = self.run_page("?scene=Splash&seconds=5&fps=60&trace=console")
        device = first(events, lambda e: e["event"] == "vr.device" and e["name"] == "")
        menu = first(events, lambda e: e["event"] == "scene.active" and e["scene"] == "Menu")
        self.assertIsNotNone(device, "the loader asks for the device \"\" first")
        self.assertIsNotNone(menu, "the menu becomes active")
        self.assertGreaterEqual(menu["t"], 3.0)
        self.assertLess(device["t"], menu["t"])
        self.assertTrue([e for e in events if e["event"] == "pref.save" and e["t"] >= 5.0],
                        "a run that ends saves the store")

    def test_a_timed_run_made_several_times_over_plays_the_same_game_each_time(self):
        # What the frame benchmark relies on: each run a fresh game, the same trace.
        events = self.run_page("?scene=Splash&seconds=4&trace=console&runs=3")
        menus = [e for e in events if e["event"] == "scene.active" and e["scene"] == "Menu"]
        self.assertEqual([e["t"] for e in menus], [menus[0]["t"]] * 3)
        told = [l for l in self.browser.console if "frames of logic in" in l]
        self.assertEqual([l.split(":")[1].strip() for l in told],
                         ["run 1 of 3", "run 2 of 3", "run 3 of 3"])
        self.assertTrue(all(" 240 frames " in l for l in told), told)
        self.browser.open(self.site.url + "?command=prefs&runs=2")
        line = self.browser.wait_console(lambda l: "runs=2" in l, 30)
        self.assertIn("only with seconds", line)

    def test_the_menu_comes_on_the_wall_clock_no_sooner_than_three_seconds(self):
        # As a player opens it: the start screen's button, then the splash.
        started = time.monotonic()
        self.play("?trace=console")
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

    def test_a_links_preferences_are_for_its_run_and_never_reach_the_players_store(self):
        # The player's own visit: the menu counts it, and the game stores the count.
        events = self.run_page("?scene=Splash&seconds=4&trace=console")
        count = first(events, lambda e: e["event"] == "pref.set" and e["key"] == "VisitCounter")
        self.assertEqual(count["value"], 1)
        # A link with preferences: its run sees them (the menu counts on from the link's
        # value) but keeps nothing in the player's store.
        events = self.run_page(
            "?scene=Splash&seconds=4&trace=console&pref=Nick=Rex&pref=VisitCounter=40")
        count = [e["value"] for e in events
                 if e["event"] == "pref.set" and e["key"] == "VisitCounter"]
        self.assertEqual(count[-1], 41, count)
        self.browser.open(self.site.url + "?command=prefs")
        line = self.browser.wait_console(lambda l: l.startswith("{"), 60)
        prefs = json.loads(line)
        self.assertNotIn("Nick", prefs, "a link's preference is not stored for the player")
        self.assertEqual(prefs.get("VisitCounter"), 1, "nor does its run's count reach the store")
        # The player's next visit counts on from the player's own stored value.
        events = self.run_page("?scene=Splash&seconds=4&trace=console")
        count = first(events, lambda e: e["event"] == "pref.set" and e["key"] == "VisitCounter")
        self.assertEqual(count["value"], 2)

    def test_an_input_script_that_does_not_come_gives_up_as_every_request_does(self):
        # The page's clock is the browser's own: its 60 s time-out is made to pass in 2 s.
        self.browser.add_script("""(function () {
            var real = window.setTimeout;
            window.setTimeout = function (f, ms) {
                return real.apply(window, [f, ms === 60000 ? 2000 : ms].concat(
                    Array.prototype.slice.call(arguments, 2)));
            };
        })();""")
        self.browser.open(self.site.url + "?scene=Splash&seconds=8&trace=console"
                                          "&input=inputs/slow.json")
        line = self.browser.wait_console(lambda l: "cannot fetch the input script" in l, 30)
        self.assertIn("inputs/slow.json: timed out after 60 s", line)


class ServeTest(unittest.TestCase):
    def test_https_serves_the_page_with_a_certificate_of_that_run_alone(self):
        import hashlib
        import ssl
        import subprocess
        import urllib.request
        temporary = tempfile.mkdtemp(prefix="dinopark-serve-")
        self.addCleanup(shutil.rmtree, temporary, True)
        server = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "..", "tools", "serve_site.py"),
             "--root", SITE, "--port", "0", "--https"],
            stdout=subprocess.PIPE, text=True,
            env={**os.environ, "TMPDIR": temporary, "DP_SERVE_QUIET": "1"})
        try:
            fingerprint = server.stdout.readline().strip().rsplit(" ", 1)[-1]
            url = server.stdout.readline().strip().rsplit(" ", 1)[-1]
            self.assertTrue(url.startswith("https://127.0.0.1:"), url)
            self.assertTrue(os.listdir(temporary), "the certificate lives in a temporary folder")
            # The phone is told to trust exactly the certificate whose fingerprint was shown.
            context = ssl.create_default_context()
            context.check_hostname = False
            context.verify_mode = ssl.CERT_NONE
            with urllib.request.urlopen(url, context=context, timeout=10) as answer:
                self.assertIn(b"<canvas", answer.read())
            port = int(url.rstrip("/").rsplit(":", 1)[-1])
            der = ssl.PEM_cert_to_DER_cert(ssl.get_server_certificate(("127.0.0.1", port)))
            shown = hashlib.sha256(der).hexdigest().upper()
            self.assertEqual(fingerprint.replace(":", ""), shown)
        finally:
            server.terminate()
            server.wait(10)
            server.stdout.close()
        self.assertEqual(os.listdir(temporary), [], "nothing of the certificate is kept")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SITE = os.path.abspath(sys.argv.pop(1))
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        print(f"no page in {SITE}: run bash scripts/web.sh first", file=sys.stderr)
        sys.exit(77)
    unittest.main()
