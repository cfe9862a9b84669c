#!/usr/bin/env python3
"""Packs the page's data (scenes, assets, the font) with the toolchain's file packager, so that
two builds of one commit give the same bytes: the packager lists each folder's files in the
order the file system gives them and names each package with a random id; here the folders
are walked in sorted order and the id is made from what is packed (a changed package still
gets a new one, which is what the id is for).

Usage: pack_data.py FILE_PACKAGER TARGET.data [packager options...]
"""
import hashlib
import os
import runpy
import sys
import uuid


def main():
    packager, args = sys.argv[1], sys.argv[2:]
    real_walk = os.walk

    def sorted_walk(top, *rest, **named):
        for folder, folders, files in real_walk(top, *rest, **named):
            folders.sort()
            files.sort()
            yield folder, folders, files

    # What is packed and where it goes, never where it was read from: the same commit
    # built in another folder gets the same id.
    digest = hashlib.sha256()
    for arg in args:
        source, _, target = arg.partition("@")
        if not target or not os.path.isdir(source):
            digest.update(os.path.basename(arg).encode() + b"\0")
            continue
        digest.update(target.encode() + b"\0")
        for folder, _, files in sorted_walk(source):
            for name in files:
                path = os.path.join(folder, name)
                digest.update(os.path.relpath(path, source).encode() + b"\0")
                with open(path, "rb") as f:
                    digest.update(f.read())
    package_id = uuid.UUID(bytes=digest.digest()[:16], version=4)
    os.walk = sorted_walk
    uuid.uuid4 = lambda: package_id
    sys.argv = [packager] + args
    runpy.run_path(packager, run_name="__main__")


if __name__ == "__main__":
    main()
