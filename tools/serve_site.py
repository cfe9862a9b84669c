#!/usr/bin/env python3
"""Serves the browser page's folder over HTTP or HTTPS (scripts/web.sh --serve).

Files are sent gzip-compressed when the browser accepts it, with the types a
phone's browser needs for the program and the web manifest. Only files inside
the folder are served.

With --https the server makes a self-signed certificate for this run alone
(openssl, in a temporary folder removed at the end; nothing is kept or
committed) and prints its SHA-256 fingerprint, so that a phone's browser,
which shows motion sensors and offline play only to secure pages, can be
told to trust exactly this certificate.
"""
import argparse
import functools
import gzip
import http.server
import ipaddress
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The service worker decides what is kept offline; the browser's own
        # cache must not hand out an old program beside a new data package.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not os.path.isfile(path):
            return super().send_head()
        try:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        import io
        return io.BytesIO(body)

    def log_message(self, format, *args):
        if os.environ.get("DP_SERVE_QUIET") != "1":
            super().log_message(format, *args)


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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--https", action="store_true",
                        help="serve over TLS with a certificate made for this run")
    args = parser.parse_args()
    # Stopped by its parent, it still removes what it made.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    handler = functools.partial(Handler, directory=os.path.abspath(args.root))
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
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
            server.socket = context.wrap_socket(server.socket, server_side=True)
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
