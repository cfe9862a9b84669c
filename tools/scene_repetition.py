#!/usr/bin/env python3
"""How much of the scene files is repeated text.

Each file's lines are stripped of whitespace, lines made only of braces and
brackets (with their commas) are dropped, and every run of WINDOW consecutive
remaining lines is a window. A line counts as repeated when it lies inside a
window whose text occurs more than once, in any file. Prints the share of
repeated lines over scenes/*.json and scenes/parts/**/*.json.

With --objects, a measure that does not depend on the files' layout: how many objects (or
placements) of at least WINDOW lines, written one value a line, stand verbatim more than once,
and the lines of their extra copies (an object inside a repeated one counted again).

    tools/scene_repetition.py [--window 6] [--top N] [--objects] [ROOT]
"""
import argparse
import collections
import json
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


def expanded_lines(value):
    lines = 0
    for raw in json.dumps(value, indent=2).splitlines():
        line = "".join(raw.split())
        if line and not set(line) <= BRACES:
            lines += 1
    return lines


def repeated_objects(files, window):
    counts = collections.Counter()
    sizes = {}
    total = 0

    def visit(value):
        if isinstance(value, dict):
            if "name" in value or "part" in value:
                key = json.dumps(value, sort_keys=True)
                counts[key] += 1
                sizes[key] = expanded_lines(value)
            for v in value.values():
                visit(v)
        elif isinstance(value, list):
            for v in value:
                visit(v)

    for f in files:
        doc = json.loads(f.read_text(encoding="utf-8"))
        if isinstance(doc, dict) and "objects" in doc:
            total += expanded_lines(doc)
            visit(doc["objects"])
    repeated = [k for k, n in counts.items() if n > 1 and sizes[k] >= window]
    return len(repeated), sum(sizes[k] * (counts[k] - 1) for k in repeated), total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("--window", type=int, default=6)
    parser.add_argument("--top", type=int, default=0, help="list the N files repeating most")
    parser.add_argument("--objects", action="store_true", help="whole objects written twice")
    args = parser.parse_args()
    files = scene_files(args.root)
    if not files:
        print(f"no scene files under {args.root / 'scenes'}", file=sys.stderr)
        return 1
    if args.objects:
        count, lines, total = repeated_objects(files, args.window)
        print(f"{count} objects of {args.window} or more lines written more than once; their "
              f"extra copies: {lines} of {total} lines written one value a line")
        return 0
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
