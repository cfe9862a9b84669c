#!/usr/bin/env python3
"""Every mutable static of the game and the engine belongs to an engine or is
process-wide on purpose.

Reads the writable data of every object file of the game's modules (the
symbols objdump places in .data, .bss, .tdata and .tbss: globals, class
statics, function-local statics, whatever their linkage) and fails on each one
that is neither

- listed with REGISTER_ENGINE_STATICS / REGISTER_GUARDED_ENGINE_STATICS in its
  own source file (a variable `Type::name`, or `Function()` for the statics
  inside that function), nor
- named in tools/process_wide_statics.txt with the reason it is shared by
  every engine of the process.

usage: check_statics.py BUILD_DIR SOURCE_DIR
       check_statics.py --self-test   (shows that a new static is caught)
Exit status 0 clean, 1 statics to decide, 77 when the objects hold no symbols
(a link-time-optimised build keeps only intermediate code in them).
"""
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

WRITABLE = re.compile(r"^\.(bss|data|tbss|tdata)(\..*)?$")
REGISTER = re.compile(r"REGISTER_(GUARDED_)?ENGINE_STATICS\s*\(")


def strip_templates(name):
    out, depth = [], 0
    for ch in name:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def normalise(name):
    return strip_templates(name.replace("[abi:cxx11]", "")).replace(" ", "")


def macro_arguments(text, start):
    """The top-level, comma-separated arguments of the call whose '(' is at start."""
    depth, current, args = 0, [], []
    for ch in text[start:]:
        if ch in "(<[{":
            depth += 1
            if depth == 1 and ch == "(":
                continue
        elif ch in ")>]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return [a.strip() for a in args if a.strip()]
        elif ch == "," and depth == 1:
            args.append("".join(current))
            current = []
            continue
        current.append(ch)
    return args


def registered_in(source):
    """What a source file registers: variable names and functions ('F()')."""
    try:
        text = open(source, encoding="utf-8").read()
    except OSError:
        return []
    text = re.sub(r"//[^\n]*", "", text)
    names = []
    for m in REGISTER.finditer(text):
        if text[m.start() - 8:m.start()].endswith("define "):
            continue
        names += [normalise(a) for a in macro_arguments(text, m.end() - 1)]
    return names


def is_registered(symbol, names):
    sym = normalise(symbol)
    for name in names:
        if name.endswith("()"):
            fn = name[:-2]
            for m in re.finditer(r"(^|::)" + re.escape(fn) + r"\([^)]*\)(const)?::", sym):
                return True
        elif sym == name or sym.endswith("::" + name):
            return True
    return False


def read_allowed(path):
    """(file pattern, symbol pattern) pairs of the process-wide list."""
    allowed = []
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if ": " not in line:
            sys.exit(f"{path}: '{line}' is not 'FILE: SYMBOL'")
        where, symbol = line.split(": ", 1)
        allowed.append((where.strip(), symbol.strip()))
    return allowed


def writable_objects(obj):
    out = subprocess.run(["objdump", "-t", "-C", obj], capture_output=True, text=True,
                         check=True).stdout
    lto = "__gnu_lto_" in out or "__llvm" in out and "O .data" not in out
    symbols = []
    for line in out.splitlines():
        # "0000000000000000 l     O .bss	0000000000000008 name"
        m = re.match(r"^[0-9a-f]+\s+(\S+)\s+(?:\S+\s+)?O\s+(\S+)\s+[0-9a-f]+\s+(.*)$", line)
        if m and WRITABLE.match(m.group(2)) and not m.group(2).startswith(".data.rel.ro"):
            name = m.group(3).strip()
            if name.startswith(".hidden "):
                name = name[len(".hidden "):]
            symbols.append(name)
    return symbols, lto


# Libraries' own statics that their headers put in the game's objects.
LIBRARIES = ("CLI::", "std::", "nlohmann::", "__gnu_cxx::", "glm::", "tweeny::")


def compiler_made(symbol):
    return (symbol.startswith("guard variable for ") or symbol.endswith("__ioinit")
            or symbol.startswith(("DW.ref.", ".L", "___asan", "__asan", "__odr_asan", "__sancov",
                                   "__ubsan"))
            or symbol.startswith(LIBRARIES)
            or re.search(r"(^|::)(dp|cp)[A-Za-z]*(Registrar|Statics|StaticReset)_\d+$", symbol)
            is not None)


def check(build, source):
    allowed = read_allowed(os.path.join(source, "tools", "process_wide_statics.txt"))
    used = set()
    problems, objects, lto_only = [], 0, True
    root = os.path.join(build, "CMakeFiles")
    for module in sorted(os.listdir(root)):
        if not module.startswith("dp_") or not module.endswith(".dir") or module == "dp_test_doubles.dir":
            continue
        for folder, _, files in os.walk(os.path.join(root, module)):
            for f in sorted(files):
                if not f.endswith(".o"):
                    continue
                obj = os.path.join(folder, f)
                rel = os.path.relpath(obj, os.path.join(root, module))[:-2]  # src/.../X.cpp
                if not os.path.exists(os.path.join(source, rel)):
                    continue  # left behind by a file since moved or removed
                symbols, lto = writable_objects(obj)
                objects += 1
                lto_only = lto_only and lto
                names = registered_in(os.path.join(source, rel))
                for symbol in symbols:
                    if compiler_made(symbol) or is_registered(symbol, names):
                        continue
                    hit = next((a for a in allowed if fnmatch.fnmatchcase(rel, a[0]) and
                                fnmatch.fnmatchcase(normalise(symbol), normalise(a[1]))), None)
                    if hit:
                        used.add(hit)
                    else:
                        problems.append(f"{rel}: {symbol}")
    if objects == 0 or lto_only:
        print("check_statics: no object files with symbols to read; skipped")
        return 77
    for p in sorted(set(problems)):
        print(f"{p}: a mutable static neither registered with REGISTER_ENGINE_STATICS nor listed "
              "in tools/process_wide_statics.txt")
    for where, symbol in allowed:
        if (where, symbol) not in used:
            # A warning only: a static removed elsewhere must not fail this check.
            print(f"tools/process_wide_statics.txt: '{where}: {symbol}' matches no static any more")
    return 1 if problems else 0


def self_test():
    """A static added to a module's file is caught; registering or listing it clears it."""
    import contextlib
    import io
    code = ("int gSpeed = 3;\nint& Counter() { static int n; return n; }\n"
            "namespace { int hidden; }\nint* Use() { return &hidden; }\n"
            "const int kLimit = 7;\n")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src", "x")
        obj_dir = os.path.join(tmp, "build", "CMakeFiles", "dp_x.dir", "src", "x")
        for folder in (src, obj_dir, os.path.join(tmp, "tools")):
            os.makedirs(folder)
        open(os.path.join(tmp, "tools", "process_wide_statics.txt"), "w").write(
            "src/x/A.cpp: Counter()::n\n")
        # The object is compiled without the registration, which only the
        # engine's headers define; the check reads the macro from the source.
        open(os.path.join(tmp, "A.cpp"), "w").write(code)
        subprocess.run(["g++", "-c", "-O1", os.path.join(tmp, "A.cpp"), "-o",
                        os.path.join(obj_dir, "A.cpp.o")], check=True)
        for extra, want_status, want in [
                ("", 1, ["src/x/A.cpp: gSpeed", "src/x/A.cpp: (anonymous namespace)::hidden"]),
                ("REGISTER_ENGINE_STATICS(gSpeed, hidden);\n", 0, [])]:
            open(os.path.join(src, "A.cpp"), "w").write(code + extra)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = check(os.path.join(tmp, "build"), tmp)
            text = out.getvalue()
            if status != want_status or any(w + ":" not in text for w in want) or \
                    "Counter" in text or "kLimit" in text:
                print(f"check_statics self-test: status {status}, output:\n{text}")
                return 1
    print("check_statics self-test: a new static is caught, a registered or listed one passes")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1], sys.argv[2]))
