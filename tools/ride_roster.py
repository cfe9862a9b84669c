#!/usr/bin/env python3
"""Makes everything that lists the rides from the ride roster, scenes/rides.json.

    tools/ride_roster.py [--root DIR]           writes the lists
    tools/ride_roster.py --check [--root DIR]   exit 1 naming each list that is out of date

What it writes (never edit these by hand; docs/adding-a-ride.md):
  scenes/build.json                      the rides after the other scenes, in roster order
  scenes/parts/Menu/RideButtons.json     the menu's ride buttons
  scenes/parts/MenuVR/RideButtons.json   the VR menu board's ride buttons
  scenes/parts/IslandPark/RideButtons1..3.json   the park's three ride boards
  every CoastersOrder component's coastersData, in the scene files and parts that hold one
  assets/remote_config.json              "coasters_order", the remote settings' default order
  src/settings/DefaultRideOrder.h        the same default order for the code
  assets/audio_clips.json                each ride's music clip and its length
  assets/audio_recipes.json              the music recipe of a ride whose roster entry has one
The rides' tests (tests/rides/RideTable.h) and scripts/ride_pictures.sh read the roster itself.
"""
import argparse
import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import scene_format  # noqa: E402

KINDS = ("track", "machine")
SCENE_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")


class RosterError(Exception):
    pass


def load_roster(root):
    path = root / "scenes" / "rides.json"
    try:
        doc = json.loads(path.read_text(encoding="utf-8"))
        rides = doc["rides"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise RosterError(f"{path}: the roster is {{\"rides\": [...]}}: {e}")
    seen = set()
    for i, r in enumerate(rides):
        where = f"{path}: rides[{i}]"
        for key in ("scene", "label", "kind", "picture", "music", "seat", "shot", "checks"):
            if key not in r:
                raise RosterError(f"{where}: needs \"{key}\"")
        if not SCENE_NAME.match(r["scene"]):
            raise RosterError(f"{where}: \"scene\" is a scene name, got {r['scene']!r}")
        if r["scene"] in seen:
            raise RosterError(f"{where}: {r['scene']} is in the roster twice")
        seen.add(r["scene"])
        if r["kind"] not in KINDS:
            raise RosterError(f"{where}: \"kind\" is one of {', '.join(KINDS)}")
        if "description" in r:
            desc = root / "scenes" / r["description"]
            if not desc.exists():
                raise RosterError(f"{where}: no ride description {desc}")
            if r["kind"] not in json.loads(desc.read_text(encoding="utf-8")):
                raise RosterError(f"{where}: {desc} does not describe a {r['kind']}")
        if "topSpeed" not in r["checks"]:
            raise RosterError(f"{where}: \"checks\" needs the rider's \"topSpeed\" (m/s)")
        if not (root / "scenes" / (r["scene"] + ".json")).exists():
            raise RosterError(f"{where}: no scene file scenes/{r['scene']}.json")
        music = r["music"]
        if not isinstance(music, dict) or "clip" not in music or "length" not in music:
            raise RosterError(f"{where}: \"music\" is {{\"clip\": name, \"length\": seconds}}")
    return rides


# ------------------------------------------------------------------ the buttons' layouts

def menu_layout(i):
    """The menu's coaster panel: rows of five, 110 units apart, 68 between rows."""
    if i >= 20:
        raise RosterError("the menu's ride panel holds 20 rides")
    return [-220.0 + 110.0 * (i % 5), 85.0 - 68.0 * (i // 5), 0]


MENU_VR_ROWS = [111.0, 53.0, -45.0, -103.0]  # the episode row sits between the second and third


def menu_vr_layout(i):
    if i >= 5 * len(MENU_VR_ROWS):
        raise RosterError(f"the VR menu's board holds {5 * len(MENU_VR_ROWS)} rides")
    return [-200.0 + 100.0 * (i % 5), MENU_VR_ROWS[i // 5], 0]


PARK_BOARDS = 3
PARK_SLOTS = 7  # from 4.02 m down to 2.1 m, 0.32 m apart; a board's buttons end at the bottom


def park_layout(count):
    """(board, position) of each ride: the boards share the rides as evenly as they can, the
    first ones taking one more."""
    if count > PARK_BOARDS * PARK_SLOTS:
        raise RosterError(f"the park's boards hold {PARK_BOARDS * PARK_SLOTS} rides")
    per = [count // PARK_BOARDS + (1 if b < count % PARK_BOARDS else 0) for b in range(PARK_BOARDS)]
    out = []
    for b, n in enumerate(per):
        for k in range(n):
            y = round(2.1 + 0.32 * (n - 1 - k), 2)
            out.append((b, [0, y, 0.1]))
    return out


def generated_part(comment, objects):
    return scene_format.dumps({"comment": comment, "objects": objects})


MADE = "Made by tools/ride_roster.py from scenes/rides.json: do not edit."


def button(part, name, position, script, ride, caption, label):
    """A placement of the ride button `part` for `ride`: its scene, picture and caption."""
    return {"part": part, "name": name, "position": position,
            "set": {f"{name}:{script}.sceneName": ride["scene"],
                    f"{name}/Picture:Image.picture": ride["picture"],
                    f"{name}/{caption}:Text.text": label}}


def buttons(rides):
    files = {}
    menu = [button("Menu/RideButton", f"RideButton{i + 1}", menu_layout(i), "SceneButtonInMenu",
                   r, "Text", r["label"]) for i, r in enumerate(rides)]
    files["scenes/parts/Menu/RideButtons.json"] = generated_part(
        "The menu's ride buttons. " + MADE, menu)
    board = [button("MenuVR/RideButton", f"RideButton{i + 1}", menu_vr_layout(i),
                    "SceneButtonInPark", r, "Text", r["label"]) for i, r in enumerate(rides)]
    files["scenes/parts/MenuVR/RideButtons.json"] = generated_part(
        "The VR menu board's ride buttons. " + MADE, board)
    boards = [[] for _ in range(PARK_BOARDS)]
    for i, (r, (b, position)) in enumerate(zip(rides, park_layout(len(rides)))):
        boards[b].append(button("IslandPark/RideButton", f"Ride{i + 1:02d}", position,
                                "SceneButtonInPark", r, "Label", park_label(r)))
    for b, objects in enumerate(boards):
        files[f"scenes/parts/IslandPark/RideButtons{b + 1}.json"] = generated_part(
            f"The ride buttons of the park's board {b + 1}. " + MADE, objects)
    return files


# ------------------------------------------------------------------ lists in other files

def build_table(root, rides):
    """The other scenes as the table lists them, then the rides."""
    path = root / "scenes" / "build.json"
    names = json.loads(path.read_text(encoding="utf-8"))["scenes"]
    roster = {r["scene"] for r in rides}
    others = [n for n in names if n not in roster]
    return scene_format.dumps({"scenes": others + [r["scene"] for r in rides]})


def scene_documents(root):
    scenes = root / "scenes"
    for path in sorted(scenes.glob("*.json")) + sorted((scenes / "parts").rglob("*.json")):
        if path.name in ("build.json", "rides.json"):
            continue
        yield path, json.loads(path.read_text(encoding="utf-8"))


def coasters_orders(node, types=("CoastersOrder",)):
    if isinstance(node, dict):
        if node.get("type") in types:
            yield node
        for v in node.values():
            yield from coasters_orders(v, types)
    elif isinstance(node, list):
        for v in node:
            yield from coasters_orders(v, types)


def park_label(ride):
    """What the park's signs call the ride (its "parkLabel", else its label)."""
    return ride.get("parkLabel", ride["label"])


def button_paths(first, park, count):
    """The paths of the ride buttons a CoastersOrderMenu or CoastersOrderPark orders, after
    the way its first one is written ("/Canvas/Coasters/RideButton1", "/Boards/Board1/Ride01")."""
    if park:
        boards = first.rsplit("/", 2)[0]
        return [f"{boards}/Board{b + 1}/Ride{i + 1:02d}"
                for i, (b, _) in enumerate(park_layout(count))]
    prefix = first.rstrip("0123456789")
    return [f"{prefix}{i + 1}" for i in range(count)]


def coasters_data(root, rides):
    """The ride lists of the menus' and the park's ride-order components."""
    files = {}
    for path, doc in scene_documents(root):
        found = list(coasters_orders(doc))
        ordering = list(coasters_orders(doc, ("CoastersOrderMenu", "CoastersOrderPark")))
        if not found and not ordering:
            continue
        rel = path.relative_to(root / "scenes").parts
        park = rel[0] == "IslandPark.json" or rel[:2] == ("parts", "IslandPark")
        data = [{"sceneName": r["scene"], "labelText": park_label(r) if park else r["label"],
                 "sprite": r["picture"]} for r in rides]
        for c in found:
            c["coastersData"] = data
        for c in ordering:
            if c.get("allCoastersButton"):
                c["allCoastersButton"] = button_paths(c["allCoastersButton"][0], park, len(rides))
        files[str(path.relative_to(root))] = scene_format.dumps(doc)
    return files


def order_text(rides):
    return ";".join(r["scene"] for r in rides)


def remote_config(root, rides):
    path = root / "assets" / "remote_config.json"
    text = path.read_text(encoding="utf-8")
    new, n = re.subn(r'("coasters_order": )"[^"]*"', lambda m: m.group(1) + json.dumps(order_text(rides)),
                     text)
    if n != 1:
        raise RosterError(f"{path}: expected one \"coasters_order\" line")
    return new


def default_order_header(rides):
    text = order_text(rides) + ""
    pieces = []
    while text:
        cut = len(text) if len(text) <= 80 else text.rfind(";", 0, 80) + 1
        pieces.append(text[:cut])
        text = text[cut:]
    literal = "\n    ".join(json.dumps(p) for p in pieces)
    return ("#pragma once\n"
            "// " + MADE + "\n"
            "namespace zentik {\n\n"
            "// The rides' order when the remote settings give none: scene names by ';'.\n"
            "inline constexpr const char* kDefaultRideOrder =\n"
            f"    {literal};\n\n"
            "}  // namespace zentik\n")


def audio_lists(root, rides):
    """The music clips' lines of the clip list and, for rides whose roster entry has one, the
    recipe's line; a ride's line that is not there yet goes after the last ride's."""
    out = {}
    clips = root / "assets" / "audio_clips.json"
    entry = re.compile(r'^(\s*)\{"name": "([^"]+)",.*\}(,?)$')
    wanted = {r["music"]["clip"]: {"name": r["music"]["clip"], "length": r["music"]["length"]}
              for r in rides}
    out[str(clips.relative_to(root))] = rewrite_lines(clips, entry, wanted)
    recipes = root / "assets" / "audio_recipes.json"
    entry = re.compile(r'^(\s*)\{"clip": "([^"]+)",.*\}(,?)$')
    wanted = {}
    for r in rides:
        if "recipe" in r["music"]:
            wanted[r["music"]["clip"]] = {"clip": r["music"]["clip"], **r["music"]["recipe"]}
    out[str(recipes.relative_to(root))] = rewrite_lines(recipes, entry, wanted)
    return out


def rewrite_lines(path, entry, wanted):
    lines = path.read_text(encoding="utf-8").split("\n")
    seen = set()
    last = None
    indent = "    "
    for i, line in enumerate(lines):
        m = entry.match(line)
        if not m:
            continue
        indent = m.group(1)
        if m.group(2) in wanted:
            lines[i] = m.group(1) + json.dumps(wanted[m.group(2)], ensure_ascii=False) + m.group(3)
            seen.add(m.group(2))
            last = i
    missing = [name for name in wanted if name not in seen]
    if missing:
        if last is None:
            raise RosterError(f"{path}: no line of a ride's entry to add {', '.join(missing)} after")
        add = [indent + json.dumps(wanted[n], ensure_ascii=False) + "," for n in missing]
        if not lines[last].endswith(","):
            lines[last] += ","
            add[-1] = add[-1][:-1]
        lines[last + 1:last + 1] = add
    return "\n".join(lines)


def outputs(root):
    rides = load_roster(root)
    files = {"scenes/build.json": build_table(root, rides)}
    files.update(buttons(rides))
    files.update(coasters_data(root, rides))
    files["assets/remote_config.json"] = remote_config(root, rides)
    files["src/settings/DefaultRideOrder.h"] = default_order_header(rides)
    files.update(audio_lists(root, rides))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    try:
        files = outputs(args.root)
    except RosterError as e:
        print(f"ride_roster: {e}", file=sys.stderr)
        return 1
    stale = []
    for rel, text in files.items():
        path = args.root / rel
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        stale.append(rel)
        if not args.check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if args.check and stale:
        for rel in stale:
            print(f"{rel}: out of date with scenes/rides.json (run tools/ride_roster.py)")
        return 1
    if not args.check:
        for rel in stale:
            print(f"wrote {rel}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
