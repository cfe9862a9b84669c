#!/usr/bin/env python3
"""How much of the view an object of a scene fills, over a run.

    python3 tools/view_share.py SCENE OBJECT [--until S] [--step S] [--size WxH] [--vr]

Takes pictures of SCENE (scenes/SCENE.json) every STEP seconds up to UNTIL, once as shipped and
once with the top-level OBJECT (an object's name, or a placed part's root name) switched off, and
prints for each moment the share of the picture's pixels that differ (the object and its shadow),
then the largest share and when. Pictures go to a temporary folder that is removed afterwards.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def read_png(path):
    """(width, height, bytes per pixel, pixel bytes) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    i, idat, width, height, kind = 8, b"", 0, 0, 6
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        tag, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 4 if kind == 6 else 3
    stride = width * bpp
    out, prev, p = bytearray(), bytearray(stride), 0
    for _ in range(height):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return width, height, bpp, out


def shoot(exe, scene_file, times, size, vr, folder):
    args = [exe, "shot", "--scene-file", scene_file, "--at", ",".join(times), "--out", folder,
            "--size", size, "--data-dir", os.path.join(folder, "data")]
    if vr:
        args += ["--pref", "PrefVRMode=1", "--pref", "VRMode=1"]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"view_share: dinopark shot failed: {run.stderr.strip()}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("scene")
    ap.add_argument("object")
    ap.add_argument("--until", type=float, default=60.0)
    ap.add_argument("--step", type=float, default=1.0)
    ap.add_argument("--size", default="320x180")
    ap.add_argument("--vr", action="store_true")
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "dinopark"))
    a = ap.parse_args()
    doc = json.load(open(os.path.join(ROOT, "scenes", a.scene + ".json")))
    hidden = json.loads(json.dumps(doc))
    found = False
    for o in hidden["objects"]:
        name = o.get("name") or o.get("part", "").split("/")[-1]
        if name == a.object:
            o["active"] = False
            found = True
    if not found:
        sys.exit(f"view_share: scenes/{a.scene}.json has no top-level object {a.object!r}")
    times, t = [], a.step
    while t <= a.until + 1e-9:
        times.append(f"{t:g}")
        t += a.step
    work = tempfile.mkdtemp(prefix="view-share-")
    try:
        for label, d in (("with", doc), ("without", hidden)):
            os.makedirs(os.path.join(work, label))
            # Named as the scene, so that everything keyed by the scene's name runs as shipped.
            path = os.path.join(work, label, a.scene + ".json")
            json.dump(d, open(path, "w"))
            shoot(a.exe, path, times, a.size, a.vr, os.path.join(work, label, "pictures"))
        best = (0.0, None)
        for t in times:
            w, h, bpp, x = read_png(os.path.join(work, "with", "pictures", t + ".png"))
            _, _, _, y = read_png(os.path.join(work, "without", "pictures", t + ".png"))
            n = sum(1 for i in range(0, len(x), bpp)
                    if abs(x[i] - y[i]) + abs(x[i + 1] - y[i + 1]) + abs(x[i + 2] - y[i + 2]) > 40)
            share = n / (w * h)
            print(f"{t:>8} s  {share * 100:5.1f} %")
            if share > best[0]:
                best = (share, t)
        print(f"{a.scene} {a.object}: at most {best[0] * 100:.1f} % of the view, at {best[1]} s")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
