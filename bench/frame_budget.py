#!/usr/bin/env python3
"""The phone-class budget of every shipped scene: the game's own CPU per frame (logic, sound,
the drawing's submission), in 3D and in VR mode, as bench_frame_budget measures it.

Usage: frame_budget.py BUILD [--cpu N] [--repeat R] [--from S] [--until U] [--scenes A,B]

Each scene of scenes/build.json runs R times (3 unless given) per mode, pinned to core N
(`taskset -c N`, 5 unless given), with GALLIUM_NOOP=1 so that Mesa rasterises nothing; a ride
has its board's start button tapped at 1 s, so its frames are the ride's. Frames from S (5) to
U (35) s count. Prints a Markdown table of the medians over the repetitions of each run's
median, 99th percentile and worst frame, in microseconds, and whether each scene keeps to
1 ms in 3D and 2 ms in VR. A frame that loads another scene (an episode's end) is not one of
the scene's frames: the last column gives the worst such frame where the run has one.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUDGET_US = {"3d": 1000.0, "vr": 2000.0}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cpu", default="5")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--from", dest="start", type=float, default=5)
    parser.add_argument("--until", type=float, default=35)
    parser.add_argument("--scenes")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "bench_frame_budget")
    with open(os.path.join(HERE, "..", "scenes", "build.json")) as f:
        scenes = json.load(f)["scenes"]
    if args.scenes:
        scenes = args.scenes.split(",")
    rides = set(scenes[scenes.index("Condor"):]) if "Condor" in scenes else set()
    env = dict(os.environ, GALLIUM_NOOP="1")
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as ride:
        ride.write('[{"at": 1.0, "tap": "StartButton"}]')
    print("| scene | 3D median / p99 / worst (µs) | VR median / p99 / worst (µs) | within budget "
          "| loading the next scene, worst (µs) |")
    print("|---|---|---|---|---|")
    worst_all = {"3d": 0.0, "vr": 0.0}
    try:
        for scene in scenes:
            cells = []
            within = True
            load = 0.0
            for mode in ("3d", "vr"):
                runs = []
                for _ in range(args.repeat):
                    command = ["taskset", "-c", args.cpu, program, "--scene", scene, "--from",
                               str(args.start), "--until", str(args.until), "--draw", mode,
                               "--sound", "--json"]
                    if scene in rides:
                        command += ["--input", ride.name]
                    out = subprocess.run(command, env=env, check=True, text=True,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
                    runs.append(json.loads(out.strip().splitlines()[-1]))
                med = {k: sorted(r[k] for r in runs)[len(runs) // 2]
                       for k in ("median_us", "p99_us", "worst_us", "load_worst_us")}
                load = max(load, med["load_worst_us"])
                worst_all[mode] = max(worst_all[mode], med["worst_us"])
                within = within and med["worst_us"] <= BUDGET_US[mode]
                cells.append(f"{med['median_us']:.0f} / {med['p99_us']:.0f} / {med['worst_us']:.0f}")
            print(f"| {scene} | {cells[0]} | {cells[1]} | {'yes' if within else 'NO'} "
                  f"| {f'{load:.0f}' if load else ''} |", flush=True)
    finally:
        os.unlink(ride.name)
    print(f"\nworst frame of any scene: 3D {worst_all['3d']:.0f} µs, VR {worst_all['vr']:.0f} µs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
