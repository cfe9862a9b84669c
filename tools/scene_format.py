#!/usr/bin/env python3
"""Writes scene files and parts in the project's layout: a value stays on one line when it fits
in 100 columns, else its items go one per line, indented by two spaces.

    tools/scene_format.py FILE...          (rewrites the files in place)
    tools/scene_format.py --check FILE...  (exit 1 naming each file not in that layout)

Other tools import dumps() to write scene JSON the same way.
"""
import json
import sys

WIDTH = 100


def fmt(value, indent=0, prefix=""):
    """`value` as text starting after `prefix` (its key) on a line indented by `indent`."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if (not isinstance(value, (dict, list)) or not value or
            indent + len(prefix) + len(flat) + 1 <= WIDTH):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for key, item in value.items():
            key_text = json.dumps(key, ensure_ascii=False) + ": "
            items.append(pad + key_text + fmt(item, indent + 2, key_text))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + fmt(item, indent + 2) for item in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dumps(value):
    return fmt(value) + "\n"


def main(args):
    check = bool(args) and args[0] == "--check"
    files = args[1:] if check else args
    if not files:
        print(__doc__, file=sys.stderr)
        return 2
    bad = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        wanted = dumps(json.loads(text))
        if wanted == text:
            continue
        if check:
            print(f"{path}: not in the scene files' layout (tools/scene_format.py {path})")
            bad += 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(wanted)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
