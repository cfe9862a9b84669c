#!/usr/bin/env python3
"""Fails when a source file includes a header of a module it may not use.

The allowed dependencies come from the build (layers.txt, written by CMake
from the dp_module calls), so the ladder is declared once, in CMakeLists.txt.
"""
import os
import re
import sys


def main():
    table, root = sys.argv[1], sys.argv[2]
    folders = {}  # folder -> (module, deps)
    for line in open(table):
        line = line.strip()
        if not line:
            continue
        head, _, deps = line.partition(":")
        folder, module = head.split()
        folders[folder] = (module, set(deps.split()))
    by_module = {m: f for f, (m, _) in folders.items()}
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    problems = []
    for folder, (module, deps) in folders.items():
        allowed = {module} | deps
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                for n, text in enumerate(open(path, encoding="utf-8"), 1):
                    m = include.match(text)
                    if not m:
                        continue
                    target = m.group(1)
                    owner = None
                    for f, (mod, _) in folders.items():
                        prefix = f[len("src/"):] + "/" if f.startswith("src/") else f + "/"
                        if target.startswith(prefix) and (owner is None or len(prefix) > len(owner[1])):
                            owner = (mod, prefix)
                    if owner and owner[0] not in allowed:
                        problems.append(f"{os.path.relpath(path, root)}:{n}: {module} may not include "
                                        f"{target} (module {owner[0]}; allowed: {', '.join(sorted(allowed))})")
    for p in problems:
        print(p)
    print(f"{len(problems)} layer problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
