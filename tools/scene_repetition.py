#!/usr/bin/env python3
"""How much of the scene files is repeated text.

Each file's lines are stripped of whitespace, lines made only of braces and
brackets (with their commas) are dropped, and every run of WINDOW consecutive
remaining lines is a window. A line counts as repeated when it lies inside a
window whose text occurs more than once, in any file. Prints the share of
repeated lines over scenes/*.json and scenes/parts/**/*.json.

    tools/scene_repetition.py [--window 6] [--top N] [ROOT]
"""
import argparse
import collections
import pathlib
import sys

BRACES = set("{}[],")


def scene_files(root):
    scenes = root / "scenes"
    files = sorted(scenes.glob("*.json"))
    files += sorted((scenes / "parts").rglob("*.json"))
    return files


def kept_lines(path):
    lines = []
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = "".join(raw.split())
        if not line or set(line) <= BRACES:
            continue
        lines.append(line)
    return lines


def measure(files, window):
    texts = {f: kept_lines(f) for f in files}
    counts = collections.Counter()
    for lines in texts.values():
        for i in range(len(lines) - window + 1):
            counts[tuple(lines[i:i + window])] += 1
    total = repeated = 0
    per_file = {}
    for f, lines in texts.items():
        marked = [False] * len(lines)
        for i in range(len(lines) - window + 1):
            if counts[tuple(lines[i:i + window])] > 1:
                for k in range(i, i + window):
                    marked[k] = True
        per_file[f] = (sum(marked), len(lines))
        total += len(lines)
        repeated += sum(marked)
    return repeated, total, per_file


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("--window", type=int, default=6)
    parser.add_argument("--top", type=int, default=0, help="list the N files repeating most")
    args = parser.parse_args()
    files = scene_files(args.root)
    if not files:
        print(f"no scene files under {args.root / 'scenes'}", file=sys.stderr)
        return 1
    repeated, total, per_file = measure(files, args.window)
    share = 100.0 * repeated / total if total else 0.0
    print(f"{len(files)} files, {total} lines, {repeated} repeated ({share:.1f} %)")
    if args.top:
        worst = sorted(per_file.items(), key=lambda kv: -kv[1][0])[:args.top]
        for f, (r, n) in worst:
            print(f"  {f.relative_to(args.root)}: {r} of {n}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
