#!/usr/bin/env python3
"""Fails when a routine is awaited in place with arguments: `co_await F(a, b)`.

GCC 12 destroys the argument copies of a coroutine called inside a co_await
expression twice. The safe form makes the routine first and awaits it after:

    Routine fade = Fade(from, to);
    co_await std::move(fade);

A routine is any function declared to return `Routine` in the scanned tree;
awaiting one without arguments (`co_await Child()`) is fine, as is awaiting any
other call (`co_await SceneManager::LoadAsync("Black")` is an operation).

Usage: check_routine_awaits.py ROOT [FOLDER...]   (folders: src app tests unless given)
"""
import os
import re
import sys

DECLARED = re.compile(r"\bRoutine\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
AWAIT = re.compile(r"\bco_await\s+(?:[A-Za-z_]\w*(?:::|\.|->))*([A-Za-z_]\w*)\s*\(")
COMMENT = re.compile(r"//.*?$|/\*.*?\*/", re.S | re.M)


def sources(root, folders):
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(dirpath, name)


def arguments_follow(text, open_paren):
    """Whether the call whose '(' is at open_paren has any argument."""
    i = open_paren + 1
    while i < len(text) and text[i].isspace():
        i += 1
    return i < len(text) and text[i] != ")"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    folders = sys.argv[2:] or ["src", "app", "tests"]
    texts = {}
    for path in sources(root, folders):
        with open(path, encoding="utf-8") as f:
            # Comments go, keeping their line breaks so that line numbers stay.
            texts[path] = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), f.read())
    routines = set()
    for text in texts.values():
        routines.update(m.group(1) for m in DECLARED.finditer(text))
    problems = []
    for path, text in texts.items():
        for m in AWAIT.finditer(text):
            if m.group(1) in routines and arguments_follow(text, m.end() - 1):
                line = text.count("\n", 0, m.start()) + 1
                problems.append(
                    f"{os.path.relpath(path, root)}:{line}: the routine {m.group(1)} is awaited "
                    f"in place with arguments (GCC 12 releases their copies twice): make it "
                    f"first, `Routine r = {m.group(1)}(...); co_await std::move(r);`")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
