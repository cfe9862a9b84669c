#!/usr/bin/env python3
"""Assembles the browser page's folder (scripts/web.sh).

The folder holds the page (web/), the program (dinopark.js and .wasm), its one
data package (dinopark.data: scenes, assets and the font), the web manifest,
the home-screen icons and the service worker, whose list of files and version
are written here so that a new build replaces the offline copy whole.
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

PROGRAM = ["dinopark.js", "dinopark.wasm", "dinopark.data"]
PAGE = ["index.html", "page.js", "page.css", "input.js", "manifest.webmanifest"]
ICON_SIZES = [192, 512]


def png(size):
    """A home-screen icon: a dinosaur footprint on the park's green."""
    rows = []
    c = size / 2.0
    toes = [(-0.22, -0.2), (0.0, -0.3), (0.22, -0.2)]
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            u, v = (x - c) / size, (y - c) / size
            inside = (u / 0.2) ** 2 + ((v - 0.08) / 0.24) ** 2 <= 1
            for tu, tv in toes:
                inside = inside or ((u - tu) / 0.07) ** 2 + ((v - tv) / 0.12) ** 2 <= 1
            ring = u * u + v * v
            if inside:
                row += bytes((242, 181, 58, 255))
            elif ring <= 0.25:
                row += bytes((44, 90, 61, 255))
            else:
                row += bytes((29, 59, 42, 255))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    if os.path.isdir(args.site):
        shutil.rmtree(args.site)
    os.makedirs(os.path.join(args.site, "icons"))
    for name in PROGRAM:
        source = os.path.join(args.build, name)
        if not os.path.isfile(source):
            print(f"make_site: {source} is missing (the browser build did not finish)", file=sys.stderr)
            return 1
        shutil.copy2(source, args.site)
    for name in PAGE:
        shutil.copy2(os.path.join(args.web, name), args.site)
    for size in ICON_SIZES:
        with open(os.path.join(args.site, "icons", f"icon-{size}.png"), "wb") as f:
            f.write(png(size))

    files = sorted(PROGRAM + PAGE + [f"icons/icon-{s}.png" for s in ICON_SIZES])
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(args.site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(args.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace('"@VERSION@"', json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace('["@FILES@"]', json.dumps(["./"] + files))
    with open(os.path.join(args.site, "sw.js"), "w") as f:
        f.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
