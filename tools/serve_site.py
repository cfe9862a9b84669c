#!/usr/bin/env python3
"""Serves the browser page's folder over HTTP or HTTPS (scripts/web.sh --serve).

What it guarantees, since with --host 0.0.0.0 any device of the network reaches it:
- the accepting loop only accepts: each connection's TLS handshake and each request
  run on a thread of their own, and a client gets --timeout seconds (10) for the
  handshake and again for each request's head, then its connection is closed; every
  read and write waits at most as long. Idle clients never hold up another's request.
- only regular files inside the folder are served, with symbolic links resolved: a
  link that leads out of the folder, a device, a pipe or a folder without its
  index.html is "not found"; a path that cannot be one (a NUL byte, bytes that are
  not UTF-8) is answered 400. There are no folder listings.
- files are sent gzip-compressed when the browser accepts it, each compressed once
  (into a temporary folder removed at the end, made again when the file changes)
  and streamed from there, never built in memory per request; with the types a
  phone's browser needs for the program and the web manifest.

With --https the server makes a self-signed certificate for this run alone
(openssl, in a temporary folder removed at the end; nothing is kept or
committed) and prints its SHA-256 fingerprint, so that a phone's browser,
which shows motion sensors and offline play only to secure pages, can be
told to trust exactly this certificate.
"""
import argparse
import atexit
import email.utils
import functools
import gzip
import http.server
import ipaddress
import os
import shutil
import signal
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import threading
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".json": "application/json",
}

# Seconds a client has for a TLS handshake, and again for each request's head.
TIMEOUT = 10.0


def quiet():
    return os.environ.get("DP_SERVE_QUIET") == "1"


def note(text):
    if not quiet():
        print(f"serve_site: {text}", file=sys.stderr, flush=True)


class Deadline:
    """Shuts `sock` down when `seconds` pass before the block ends, which ends any read
    or write waiting on it: a client that sends a byte now and then still has only
    this long."""

    def __init__(self, sock, seconds):
        self.sock = sock
        self.timer = threading.Timer(seconds, self._expire)
        self.timer.daemon = True

    def _expire(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def __enter__(self):
        self.timer.start()
        return self

    def cancel(self):
        self.timer.cancel()

    def __exit__(self, *exc):
        self.timer.cancel()


class GzipCache:
    """Compressed copies of the site's files, made once per file version (path, size and
    modification time) into a temporary folder and shared by every request."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="dinopark-gzip-")
        self.lock = threading.Lock()
        self.making = {}  # key -> lock held while that copy is made
        atexit.register(shutil.rmtree, self.folder, True)

    def copy(self, path, info):
        key = f"{info.st_ino}-{info.st_size}-{info.st_mtime_ns}"
        target = os.path.join(self.folder, key + ".gz")
        with self.lock:
            making = self.making.setdefault(key, threading.Lock())
        with making:
            if not os.path.exists(target):
                partial = target + ".part"
                with open(path, "rb") as source, open(partial, "wb") as raw:
                    # mtime 0: the same file gives the same bytes.
                    with gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=6, mtime=0) as out:
                        shutil.copyfileobj(source, out, 1 << 20)
                os.replace(partial, target)
        return target


_cache = None
_cache_lock = threading.Lock()


def gzip_cache():
    global _cache
    with _cache_lock:
        if _cache is None:
            _cache = GzipCache()
        return _cache


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # Every read and write of the connection waits at most this long (socketserver
    # applies it in setup()); the head of a request has it in all (handle_one_request).
    timeout = TIMEOUT

    def handle_one_request(self):
        self._deadline = Deadline(self.connection, self.timeout)
        with self._deadline:
            super().handle_one_request()

    def parse_request(self):
        # The head is in: sending the answer may take longer on a slow phone, each
        # write still bounded by the socket's time-out.
        self._deadline.cancel()
        return super().parse_request()

    def end_headers(self):
        # The service worker decides what is kept offline; the browser's own
        # cache must not hand out an old program beside a new data package.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def site_file(self):
        """The regular file inside the site that the request names, with its stat;
        None once an error or a redirect has been sent."""
        raw = self.path.split("?", 1)[0].split("#", 1)[0]
        try:
            relative = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            self.send_error(400, "Bad path")
            return None
        if "\0" in relative or not relative.startswith("/"):
            self.send_error(400, "Bad path")
            return None
        root = os.path.realpath(self.directory)
        parts = [p for p in relative.split("/") if p not in ("", ".")]
        if ".." in parts:
            self.send_error(400, "Bad path")
            return None
        path = os.path.realpath(os.path.join(root, *parts))
        if path != root and not path.startswith(root + os.sep):
            self.send_error(404, "File not found")
            return None
        try:
            info = os.stat(path)
            if stat.S_ISDIR(info.st_mode):
                if not raw.endswith("/"):
                    self.send_response(301)
                    self.send_header("Location", raw + "/")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return None
                path = os.path.realpath(os.path.join(path, "index.html"))
                if not path.startswith(root + os.sep):
                    raise FileNotFoundError(path)
                info = os.stat(path)
        except (OSError, ValueError):
            self.send_error(404, "File not found")
            return None
        if not stat.S_ISREG(info.st_mode):
            self.send_error(404, "File not found")
            return None
        return path, info

    def send_head(self):
        found = self.site_file()
        if found is None:
            return None
        path, info = found
        compressed = "gzip" in self.headers.get("Accept-Encoding", "")
        try:
            if compressed:
                served = gzip_cache().copy(path, info)
                body = open(served, "rb")
                length = os.fstat(body.fileno()).st_size
            else:
                body = open(path, "rb")
                length = info.st_size
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if compressed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(length))
        self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
        self.end_headers()
        return body

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def log_message(self, format, *args):
        if not quiet():
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    """Accepts only: each connection's handshake and requests run on its own thread."""

    daemon_threads = True
    request_queue_size = 128
    tls = None  # an ssl.SSLContext for https

    def finish_request(self, request, client_address):
        request.settimeout(TIMEOUT)
        if self.tls is None:
            return super().finish_request(request, client_address)
        try:
            with Deadline(request, TIMEOUT):
                secure = self.tls.wrap_socket(request, server_side=True)
        except (OSError, ValueError) as e:
            note(f"{client_address[0]}: no TLS handshake within {TIMEOUT:g} s or a failed "
                 f"one ({e.__class__.__name__}); connection closed")
            return
        try:
            super().finish_request(secure, client_address)
        finally:
            secure.close()

    def handle_error(self, request, client_address):
        # A client that goes away, or takes too long, only ends its own connection.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError, ssl.SSLError, socket.timeout)):
            return
        super().handle_error(request, client_address)


def make_certificate(folder, host):
    """A key and a self-signed certificate for `host` in `folder`; their paths and
    the certificate's SHA-256 fingerprint."""
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    names = ["DNS:localhost", "IP:127.0.0.1"]
    try:
        address = ipaddress.ip_address(host)
        if not address.is_unspecified and str(address) != "127.0.0.1":
            names.append(f"IP:{address}")
    except ValueError:
        names.append(f"DNS:{host}")
    if shutil.which("openssl") is None:
        raise RuntimeError("--https needs openssl (scripts/setup.sh installs it)")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256",
                    "-days", "7", "-subj", "/CN=Dino Park VR (this computer)",
                    "-addext", "subjectAltName=" + ",".join(names),
                    "-keyout", key, "-out", cert],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)
    os.chmod(key, 0o600)
    print_out = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-fingerprint",
                                "-sha256"], check=True, capture_output=True, text=True)
    return key, cert, print_out.stdout.strip().split("=", 1)[-1]


def main():
    global TIMEOUT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--https", action="store_true",
                        help="serve over TLS with a certificate made for this run")
    parser.add_argument("--timeout", type=float, default=TIMEOUT,
                        help="seconds a client has for its handshake and each request (10)")
    args = parser.parse_args()
    if not 0 < args.timeout <= 3600:
        print("serve_site: --timeout takes 0 to 3600 seconds", file=sys.stderr)
        return 2
    TIMEOUT = args.timeout
    Handler.timeout = args.timeout
    # Stopped by its parent, it still removes what it made.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    handler = functools.partial(Handler, directory=os.path.abspath(args.root))
    server = Server((args.host, args.port), handler)
    host, port = server.server_address[:2]
    scheme = "http"
    folder = None
    try:
        if args.https:
            folder = tempfile.mkdtemp(prefix="dinopark-tls-")
            try:
                key, cert, fingerprint = make_certificate(folder, args.host)
            except (subprocess.CalledProcessError, RuntimeError) as e:
                detail = getattr(e, "stderr", b"") or b""
                print(f"serve_site: cannot make a certificate: {e} {detail.decode().strip()}",
                      file=sys.stderr)
                return 1
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.minimum_version = ssl.TLSVersion.TLSv1_2
            context.load_cert_chain(cert, key)
            server.tls = context
            scheme = "https"
            print(f"certificate made for this run, SHA-256 {fingerprint}", flush=True)
        print(f"serving {args.root} at {scheme}://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    finally:
        server.server_close()
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
        if _cache is not None:
            shutil.rmtree(_cache.folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
