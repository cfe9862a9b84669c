#!/usr/bin/env python3
"""The walker workload in this engine and in the other engine's headless server, side by side.

Usage: python3 bench/side_by_side.py BUILD_DIR|BENCH_PROGRAM [--cpu N] [--frames F] [--runs R]
                                     [--no-whole]

Runs BUILD_DIR/bench/bench_core_walker_bench (N walkers, root and nested, with 1,000 routines on
0.1 s timers, at the fixed 60 fps clock) and the same scene written for the other engine
(bench/godot/: Walker.gd, Ticker.gd, Bench.gd), each pinned to one core, and prints:

- in-process frames: the mean and the worst frame of each, in microseconds of wall time per
  frame as each engine times itself, and the ratio of the means;
- whole processes, timed from outside: each side run as a process of 60 + F frames and one of
  60 + 60 frames, R times each, their CPU time (user and system, the kernel's accounting of the
  finished process) and wall time; the medians' difference over the F - 60 frames between is
  the cost of a frame with everything the process does around it, start-up and exit excluded.

The other engine comes from Debian's godot3-server package (see bench/README.md).
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
CASES = [(100, 0), (100, 1), (1000, 0), (1000, 1), (10000, 0), (10000, 1)]


def program(build):
    exe = pathlib.Path(build)
    if exe.is_dir():
        exe = exe / "bench" / "bench_core_walker_bench"
    if not exe.exists():
        sys.exit(f"{exe}: not built (configure with -DDP_BUILD_BENCH=ON)")
    return exe


def ours(exe, cpu):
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


def their_command(server, cpu, walkers, nested, frames):
    env = dict(os.environ, WALKERS=str(walkers), NESTED=str(nested), FRAMES=str(frames),
               LC_ALL="C.UTF-8")
    return (["taskset", "-c", str(cpu), server, "--path", str(HERE / "godot"), "--fixed-fps",
             "60", "-s", "res://Bench.gd"], env)


def our_command(exe, cpu, walkers, nested, frames):
    return (["taskset", "-c", str(cpu), str(exe), f"--walkers={walkers}", f"--nested={nested}",
             f"--frames={frames}"], None)


def whole(command):
    """CPU and wall seconds of one finished process, from the kernel's accounting."""
    args, env = command
    start = time.monotonic()
    child = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit {child.returncode}")
    return usage.ru_utime + usage.ru_stime, wall


def per_frame(make, frames, runs):
    """Microseconds of CPU and wall per frame: long process less short, over the frames between."""
    long_runs = [whole(make(frames)) for _ in range(runs)]
    short_runs = [whole(make(60)) for _ in range(runs)]
    between = frames - 60
    cpu = statistics.median(c for c, _ in long_runs) - statistics.median(c for c, _ in short_runs)
    wall = statistics.median(w for _, w in long_runs) - statistics.median(w for _, w in short_runs)
    return cpu / between * 1e6, wall / between * 1e6


def theirs(server, cpu, walkers, nested, frames):
    args, env = their_command(server, cpu, walkers, nested, frames)
    run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=1800)
    m = re.search(r"mean_us=([\d.]+) worst_us=(\d+)", run.stdout)
    if not m:
        sys.exit(f"{server} printed no figures (exit {run.returncode}):\n{run.stdout}{run.stderr}")
    return float(m[1]), float(m[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cpu", type=int, default=14, help="the core both run on (default 14)")
    parser.add_argument("--frames", type=int, default=600,
                        help="frames timed in the other engine, and the long processes' frames "
                             "after the warm-up (default 600)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each whole process (3)")
    parser.add_argument("--no-whole", action="store_true", help="in-process frames only")
    parser.add_argument("--server", default="godot3-server")
    args = parser.parse_args()
    server = shutil.which(args.server)
    if not server:
        sys.exit(f"{args.server}: not installed (apt-get install godot3-server)")
    exe = program(args.build)
    mine = ours(exe, args.cpu)
    print("in-process frames, wall time as each engine times its own frames")
    print(f"{'walkers':>8} {'placed':>7} | {'ours mean':>10} {'worst':>9} | "
          f"{'other mean':>11} {'worst':>9} | {'ours/other':>10}")
    for walkers, nested in CASES:
        m_mean, m_worst = mine[(walkers, nested)]
        t_mean, t_worst = theirs(server, args.cpu, walkers, nested, args.frames)
        print(f"{walkers:>8} {'nested' if nested else 'root':>7} | {m_mean:>8.1f}us "
              f"{m_worst:>7.0f}us | {t_mean:>9.1f}us {t_worst:>7.0f}us | "
              f"{m_mean / t_mean:>10.3f}", flush=True)
    if args.no_whole:
        return
    frames = 60 + args.frames
    print(f"\nwhole processes, per frame: ({frames} frames less 120) / {args.frames - 60}, "
          f"medians of {args.runs} runs")
    print(f"{'walkers':>8} {'placed':>7} | {'ours cpu':>10} {'wall':>9} | "
          f"{'other cpu':>11} {'wall':>9} | {'cpu ratio':>10}")
    for walkers, nested in CASES:
        m_cpu, m_wall = per_frame(
            lambda f: our_command(exe, args.cpu, walkers, nested, f), args.frames, args.runs)
        t_cpu, t_wall = per_frame(
            lambda f: their_command(server, args.cpu, walkers, nested, f), args.frames,
            args.runs)
        print(f"{walkers:>8} {'nested' if nested else 'root':>7} | {m_cpu:>8.1f}us "
              f"{m_wall:>7.0f}us | {t_cpu:>9.1f}us {t_wall:>7.0f}us | "
              f"{m_cpu / t_cpu:>10.3f}", flush=True)


if __name__ == "__main__":
    main()
