"""Headless Chromium driven over its DevTools pipe, and the page's site served
on 127.0.0.1, for the browser page's tests.

The browser runs with a profile folder of the test's own, so storage (the
game's data directory in IndexedDB) lasts exactly as long as the test wants.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import serve_site  # noqa: E402


class Site:
    """The site folder served on 127.0.0.1 at a free port, in this process; `extra` maps
    further paths to a body, to a (status, body) pair, or to (status, body, seconds) for an
    answer that starts only after that many seconds."""

    def __init__(self, root, extra=None):
        self.root = root
        self.extra = extra or {}
        site = self

        class Handler(serve_site.Handler):
            def send_head(self):
                path = self.path.split("?")[0]
                if path in site.extra:
                    answer = site.extra[path]
                    answer = answer if isinstance(answer, tuple) else (200, answer)
                    status, body = answer[:2]
                    if len(answer) > 2:
                        time.sleep(answer[2])
                    body = body if isinstance(body, bytes) else body.encode()
                    self.send_response(status)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    import io
                    return io.BytesIO(body)
                return super().send_head()

            def log_message(self, *args):
                pass

        handler = functools.partial(Handler, directory=root)
        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, address):
                # A page that stops waiting (a request's time-out) closes its connection.
                if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
                    super().handle_error(request, address)

        self.server = Server(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One headless Chromium with a pipe to its DevTools protocol."""

    def __init__(self, profile, width=960, height=540):
        exe = shutil.which("chromium-headless-shell") or shutil.which("chromium")
        if not exe:
            raise RuntimeError("no headless Chromium (scripts/setup.sh installs chromium-headless-shell)")
        args = [exe, "--headless", "--remote-debugging-pipe", "--enable-unsafe-swiftshader",
                "--use-angle=swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-gpu-sandbox", "--mute-audio",
                f"--window-size={width},{height}", f"--user-data-dir={profile}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.to_browser_r, self.to_browser_w = os.pipe()
        self.from_browser_r, self.from_browser_w = os.pipe()
        # The protocol pipe is the browser's file descriptors 3 (in) and 4 (out). Both ends
        # are first copied above 9: an end that already is 3 or 4 would be dup2'ed onto
        # itself, which leaves its close-on-exec flag set and the browser without its pipe,
        # and one end could be overwritten by the other's dup2.
        reading, writing = self.to_browser_r, self.from_browser_w

        def place_pipe():
            import fcntl
            high_reading = fcntl.fcntl(reading, fcntl.F_DUPFD, 10)
            high_writing = fcntl.fcntl(writing, fcntl.F_DUPFD, 10)
            os.dup2(high_reading, 3)
            os.dup2(high_writing, 4)
            os.close(high_reading)
            os.close(high_writing)

        self.process = subprocess.Popen(
            args, close_fds=False, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=place_pipe)
        os.close(self.to_browser_r)
        os.close(self.from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.console = []
        self.context = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.page("Runtime.enable")
        self.page("Page.enable")

    def _send(self, message):
        os.write(self.to_browser_w, json.dumps(message).encode() + b"\0")

    def _receive(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("the browser did not answer in time")
            import select
            ready, _, _ = select.select([self.from_browser_r], [], [], left)
            if ready:
                chunk = os.read(self.from_browser_r, 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def _note(self, message):
        method = message.get("method")
        if method == "Runtime.executionContextCreated":
            context = message["params"]["context"]
            if context.get("auxData", {}).get("isDefault") and context.get("origin", "").startswith("http"):
                self.context = context["id"]
            return
        if method in ("Runtime.consoleAPICalled", "Runtime.exceptionThrown"):
            # Only the page opened last counts: lines of the one before can arrive late.
            params = message["params"]
            context = params.get("executionContextId",
                                 params.get("exceptionDetails", {}).get("executionContextId"))
            if self.context is None or context != self.context:
                return
        if message.get("method") == "Runtime.consoleAPICalled":
            parts = []
            for arg in message["params"]["args"]:
                parts.append(str(arg.get("value", arg.get("description", ""))))
            self.console.append(" ".join(parts))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            text = details.get("exception", {}).get("description", details.get("text"))
            self.console.append("uncaught: " + str(text))
        elif "method" in message:
            self.events.append(message)

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._send(message)
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self._note(reply)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def pump(self, seconds):
        """Collects events and console lines for `seconds`."""
        deadline = time.monotonic() + seconds
        try:
            while True:
                self._note(self._receive(deadline))
        except TimeoutError:
            pass

    def wait_console(self, predicate, timeout):
        """Waits until a console line satisfies `predicate`; returns it."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            for line in self.console[seen:]:
                if predicate(line):
                    return line
            seen = len(self.console)
            try:
                self._note(self._receive(deadline))
            except TimeoutError:
                tail = "\n".join(self.console[-15:])
                raise TimeoutError(f"no console line came in time; the last ones:\n{tail}")

    def open(self, url):
        self.console = []
        self.context = None
        self.page("Page.navigate", url=url)

    def add_script(self, source):
        """Runs `source` in every page opened after this, before the page's own scripts."""
        self.page("Page.addScriptToEvaluateOnNewDocument", source=source)

    def evaluate(self, expression, gesture=False):
        """The value of `expression` in the page; `gesture`: as from the player's tap."""
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True, userGesture=gesture)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def click(self, x, y):
        """A left click at a CSS pixel, as the player's own (trusted) tap."""
        for kind in ("mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser_w)
        os.close(self.from_browser_r)


def trace_events(lines):
    """The JSON trace lines among the console lines, parsed."""
    events = []
    for line in lines:
        if line.startswith("{"):
            try:
                events.append(json.loads(line))
            except ValueError:
                pass
    return events


def read_png(path):
    """(width, height, pixels) of an 8-bit RGB or RGBA PNG file (as the browser's
    screenshots are): pixels[y][x] is an (r, g, b) tuple."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read here")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows
