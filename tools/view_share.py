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
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import read_png  # noqa: E402  (the page tests' PNG reader)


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
            w, h, x = read_png(os.path.join(work, "with", "pictures", t + ".png"))
            _, _, y = read_png(os.path.join(work, "without", "pictures", t + ".png"))
            n = sum(1 for row_x, row_y in zip(x, y) for p, q in zip(row_x, row_y)
                    if abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 40)
            share = n / (w * h)
            print(f"{t:>8} s  {share * 100:5.1f} %")
            if share > best[0]:
                best = (share, t)
        print(f"{a.scene} {a.object}: at most {best[0] * 100:.1f} % of the view, at {best[1]} s")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
