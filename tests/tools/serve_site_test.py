"""tools/serve_site.py as a phone on the network meets it: started as scripts/web.sh starts
it, on a site folder of the test's own, over http and https."""
import gzip
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "..", "tools", "serve_site.py")


class Served:
    """serve_site.py on 127.0.0.1 at a free port, with its temporary folders under `tmp`."""

    def __init__(self, root, tmp, https=False, timeout=None):
        args = [sys.executable, SERVER, "--root", root, "--port", "0"]
        if https:
            args.append("--https")
        if timeout:
            args += ["--timeout", str(timeout)]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True,
                                        env={**os.environ, "TMPDIR": tmp, "DP_SERVE_QUIET": "1"})
        if https:
            self.process.stdout.readline()
        self.url = self.process.stdout.readline().strip().rsplit(" ", 1)[-1]
        self.port = int(self.url.rstrip("/").rsplit(":", 1)[-1])
        self.https = https
        self.context = ssl.create_default_context()
        self.context.check_hostname = False
        self.context.verify_mode = ssl.CERT_NONE

    def get(self, path, gzip_ok=False):
        """(status, headers, body) of a GET of `path` (sent as it stands)."""
        request = urllib.request.Request(self.url.rstrip("/") + path)
        if gzip_ok:
            request.add_header("Accept-Encoding", "gzip")
        try:
            with urllib.request.urlopen(request, timeout=10,
                                        context=self.context if self.https else None) as a:
                return a.status, a.headers, a.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def raw(self, line):
        """The status line the server answers to the request line `line` (bytes)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            if self.https:
                s = self.context.wrap_socket(s)
            s.sendall(line + b"\r\nHost: x\r\n\r\n")
            return s.makefile("rb").readline()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


class ServeSiteTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="dinopark-serve-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.site = os.path.join(self.tmp, "site")
        os.makedirs(os.path.join(self.site, "sub"))
        with open(os.path.join(self.site, "index.html"), "w") as f:
            f.write("<canvas></canvas>")
        with open(os.path.join(self.site, "sub", "page.js"), "w") as f:
            f.write("var x = 1;\n" * 5000)
        self.secret = os.path.join(self.tmp, "secret.txt")
        with open(self.secret, "w") as f:
            f.write("not for the network")
        self.work = os.path.join(self.tmp, "work")
        os.makedirs(self.work)

    def serve(self, **kwargs):
        served = Served(self.site, self.work, **kwargs)
        self.addCleanup(served.stop)
        return served

    def test_idle_connections_never_hold_up_a_real_request(self):
        for https in (False, True):
            with self.subTest(https=https):
                served = self.serve(https=https)
                idle = [socket.create_connection(("127.0.0.1", served.port)) for _ in range(50)]
                try:
                    time.sleep(0.3)
                    start = time.monotonic()
                    status, _, body = served.get("/")
                    took = time.monotonic() - start
                    self.assertEqual(status, 200)
                    self.assertIn(b"<canvas", body)
                    self.assertLess(took, 1.0, "50 silent clients delayed the page")
                finally:
                    for s in idle:
                        s.close()

    def test_a_silent_or_dripping_client_is_cut_off_after_the_time_out(self):
        for https in (False, True):
            with self.subTest(https=https):
                served = self.serve(https=https, timeout=1)
                silent = socket.create_connection(("127.0.0.1", served.port), timeout=10)
                start = time.monotonic()
                self.assertEqual(silent.recv(1), b"", "the server closes the connection")
                self.assertLess(time.monotonic() - start, 5)
                silent.close()
                # One byte at a time, never a whole request head, also ends.
                drip = socket.create_connection(("127.0.0.1", served.port), timeout=10)
                if https:
                    drip = served.context.wrap_socket(drip)
                start = time.monotonic()
                try:
                    for byte in b"GET / HTTP/1.0\r\nX: " + b"y" * 100:
                        drip.sendall(bytes([byte]))
                        time.sleep(0.2)
                        if time.monotonic() - start > 6:
                            break
                except OSError:
                    pass
                self.assertLess(time.monotonic() - start, 5, "a dripping head is cut off")
                drip.close()
                self.assertEqual(served.get("/")[0], 200)

    def test_only_regular_files_inside_the_site_are_served(self):
        os.symlink(self.secret, os.path.join(self.site, "leak.txt"))
        os.symlink(self.tmp, os.path.join(self.site, "up"))
        os.symlink(os.path.join(self.site, "sub", "page.js"), os.path.join(self.site, "alias.js"))
        os.mkfifo(os.path.join(self.site, "pipe"))
        os.makedirs(os.path.join(self.site, "empty"))
        served = self.serve()
        self.assertEqual(served.get("/alias.js")[0], 200, "a link within the site is fine")
        self.assertEqual(served.get("/sub/page.js")[0], 200)
        for path in ("/leak.txt", "/up/secret.txt", "/up/", "/pipe", "/empty/", "/sub/",
                     "/nothing.html"):
            status, _, body = served.get(path)
            self.assertEqual(status, 404, path)
            self.assertNotIn(b"not for the network", body)
            self.assertNotIn(b"secret.txt", body, "no folder listing")
        for line in (b"GET /index.html%00 HTTP/1.0", b"GET /%00/x HTTP/1.0",
                     b"GET /%ff%fe HTTP/1.0", b"GET /../secret.txt HTTP/1.0",
                     b"GET /sub/%2e%2e/%2e%2e/secret.txt HTTP/1.0"):
            self.assertIn(b" 400 ", served.raw(line), line)
        self.assertEqual(served.get("/")[0], 200, "the server lives on")

    def test_a_file_is_compressed_once_and_the_copy_goes_with_the_server(self):
        served = self.serve()
        with open(os.path.join(self.site, "sub", "page.js"), "rb") as f:
            original = f.read()
        answers = [served.get("/sub/page.js", gzip_ok=True) for _ in range(3)]
        for status, headers, body in answers:
            self.assertEqual(status, 200)
            self.assertEqual(headers["Content-Encoding"], "gzip")
            self.assertEqual(gzip.decompress(body), original)
        self.assertEqual(answers[0][2], answers[2][2])
        copies = [f for _, _, files in os.walk(self.work) for f in files]
        self.assertEqual(len(copies), 1, copies)
        # A changed file gets a new copy.
        with open(os.path.join(self.site, "sub", "page.js"), "a") as f:
            f.write("var y = 2;\n")
        status, _, body = served.get("/sub/page.js", gzip_ok=True)
        self.assertTrue(gzip.decompress(body).endswith(b"var y = 2;\n"))
        status, headers, body = served.get("/sub/page.js")
        self.assertIsNone(headers["Content-Encoding"])
        self.assertTrue(body.endswith(b"var y = 2;\n"))
        served.stop()
        self.assertEqual(os.listdir(self.work), [], "nothing is left behind")
        served.stop = lambda: None


if __name__ == "__main__":
    unittest.main()
