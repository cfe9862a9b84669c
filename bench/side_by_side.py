#!/usr/bin/env python3
"""The walker workload in this engine and in the other engine's headless server, side by side.

Usage: python3 bench/side_by_side.py BUILD_DIR|BENCH_PROGRAM [--cpu N] [--frames F]

Runs BUILD_DIR/bench/bench_core_walker_bench (N walkers, root and nested, with 1,000 routines on
0.1 s timers, at the fixed 60 fps clock) and the same scene written for the other engine
(bench/godot/: Walker.gd, Ticker.gd, Bench.gd), each pinned to one core, and prints the mean and
the worst frame of each, in microseconds of wall time per frame, and the ratio of the means.
The other engine comes from Debian's godot3-server package (see bench/README.md).
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
CASES = [(100, 0), (100, 1), (1000, 0), (1000, 1), (10000, 0), (10000, 1)]


def ours(build, cpu):
    exe = pathlib.Path(build)
    if exe.is_dir():
        exe = exe / "bench" / "bench_core_walker_bench"
    if not exe.exists():
        sys.exit(f"{exe}: not built (configure with -DDP_BUILD_BENCH=ON)")
    out = subprocess.run(
        ["taskset", "-c", str(cpu), str(exe), "--benchmark_filter=BM_Walkers",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        m = re.match(r"BM_Walkers/n:(\d+)/nested:(\d+)", b["name"])
        if m:
            figures[(int(m[1]), int(m[2]))] = (b["wall_mean_us"], b["wall_worst_us"])
    return figures


def theirs(server, cpu, walkers, nested, frames):
    env = dict(os.environ, WALKERS=str(walkers), NESTED=str(nested), FRAMES=str(frames),
               LC_ALL="C.UTF-8")
    run = subprocess.run(
        ["taskset", "-c", str(cpu), server, "--path", str(HERE / "godot"), "--fixed-fps", "60",
         "-s", "res://Bench.gd"],
        env=env, capture_output=True, text=True, timeout=1800)
    m = re.search(r"mean_us=([\d.]+) worst_us=(\d+)", run.stdout)
    if not m:
        sys.exit(f"{server} printed no figures (exit {run.returncode}):\n{run.stdout}{run.stderr}")
    return float(m[1]), float(m[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cpu", type=int, default=14, help="the core both run on (default 14)")
    parser.add_argument("--frames", type=int, default=600, help="frames timed in the other engine")
    parser.add_argument("--server", default="godot3-server")
    args = parser.parse_args()
    server = shutil.which(args.server)
    if not server:
        sys.exit(f"{args.server}: not installed (apt-get install godot3-server)")
    mine = ours(args.build, args.cpu)
    print(f"{'walkers':>8} {'placed':>7} | {'ours mean':>10} {'worst':>9} | "
          f"{'other mean':>11} {'worst':>9} | {'ours/other':>10}")
    for walkers, nested in CASES:
        m_mean, m_worst = mine[(walkers, nested)]
        t_mean, t_worst = theirs(server, args.cpu, walkers, nested, args.frames)
        print(f"{walkers:>8} {'nested' if nested else 'root':>7} | {m_mean:>8.1f}us "
              f"{m_worst:>7.0f}us | {t_mean:>9.1f}us {t_worst:>7.0f}us | "
              f"{m_mean / t_mean:>10.3f}", flush=True)


if __name__ == "__main__":
    main()
