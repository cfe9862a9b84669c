#!/usr/bin/env python3
"""Follows docs/adding-a-ride.md once with a throwaway ride, in a copy of the game's data:
the ride's own scene and description, its roster entry, the tool; then only those three
files were written by hand, the game checks clean, lists the ride everywhere and runs it.

    tests/tools/ride_roster_test.py DINOPARK_EXE
"""
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]
GENERATED = {
    "scenes/build.json", "scenes/parts/Menu/RideButtons.json",
    "scenes/parts/MenuVR/RideButtons.json", "scenes/parts/IslandPark/RideButtons1.json",
    "scenes/parts/IslandPark/RideButtons2.json", "scenes/parts/IslandPark/RideButtons3.json",
    "scenes/Menu.json", "scenes/MenuVR.json", "scenes/IslandPark.json",
    "assets/remote_config.json", "src/settings/DefaultRideOrder.h", "assets/audio_clips.json",
    "assets/audio_recipes.json",
}


def digests(root):
    return {str(p.relative_to(root)): hashlib.sha256(p.read_bytes()).hexdigest()
            for p in root.rglob("*") if p.is_file()}


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kw)


def main():
    game = sys.argv[1]
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp) / "game"
        shutil.copytree(SOURCE / "scenes", root / "scenes")
        shutil.copytree(SOURCE / "assets", root / "assets")
        (root / "src" / "settings").mkdir(parents=True)
        shutil.copy(SOURCE / "src/settings/DefaultRideOrder.h", root / "src/settings")
        before = digests(root)

        # 1 and 2: the ride's own scene and description (a teacup under another name).
        scene = json.loads((root / "scenes/Teacup.json").read_text())
        scene["name"] = "Carousel"
        (root / "scenes/Carousel.json").write_text(json.dumps(scene))
        shutil.copy(root / "scenes/tracks/Teacup.json", root / "scenes/tracks/Carousel.json")
        # 3: its roster entry, last.
        roster_file = root / "scenes/rides.json"
        roster = json.loads(roster_file.read_text())
        roster["rides"].append({
            "scene": "Carousel", "label": "Carousel", "kind": "machine",
            "description": "tracks/Carousel.json", "picture": "rides/Teacup",
            "music": {"clip": "CarouselMusic", "length": 48.0,
                      "recipe": {"base": "ParkMusic1", "seed": 513, "pitch": 1.04}},
            "seat": "/Teacup/Platform/Mount0/Cup/Body/Seat", "shot": {"at": 6},
            "checks": {"topSpeed": 6, "dinosaurCues": 0}})
        roster_file.write_text(json.dumps(roster, indent=2))
        by_hand = {k for k, v in digests(root).items() if before.get(k) != v}
        expect(by_hand == {"scenes/Carousel.json", "scenes/tracks/Carousel.json",
                           "scenes/rides.json"}, f"written by hand: {sorted(by_hand)}")

        # 4: the tool.
        tool = [sys.executable, str(SOURCE / "tools/ride_roster.py"), "--root", str(root)]
        r = run(tool)
        expect(r.returncode == 0, f"ride_roster: {r.stderr}")
        written = {k for k, v in digests(root).items() if before.get(k) != v} - by_hand
        expect(written <= GENERATED, f"the tool wrote more than its lists: {sorted(written - GENERATED)}")
        r = run(tool + ["--check"])
        expect(r.returncode == 0, f"stale right after the tool ran: {r.stdout}")

        # The ride is in every list.
        build = json.loads((root / "scenes/build.json").read_text())["scenes"]
        expect(build[-1] == "Carousel", f"build table ends {build[-3:]}")
        buttons = json.loads((root / "scenes/parts/Menu/RideButtons.json").read_text())["objects"]
        expect(buttons[-1]["name"] == "RideButton20" and
               buttons[-1]["set"]["RideButton20:SceneButtonInMenu.sceneName"] == "Carousel",
               "the menu's twentieth button is the carousel's")
        expect(";BumperCars;Carousel\"" in
               (root / "src/settings/DefaultRideOrder.h").read_text().replace('"\n    "', ""),
               "the code's default order ends with the carousel")
        remote = json.loads((root / "assets/remote_config.json").read_text())
        expect(remote["coasters_order"].endswith(";Carousel"), "the remote settings' order")
        expect('{"name": "CarouselMusic", "length": 48.0}' in
               (root / "assets/audio_clips.json").read_text(), "the music clip is listed")

        # 5: the game checks clean, runs the menu with twenty buttons and the new ride.
        env = dict(os.environ, DINOPARK_ROOT=str(root))
        r = run([game, "check"], env=env)
        expect(r.returncode == 0, f"dinopark check: {r.stdout}{r.stderr}")
        for name in ("Menu", "MenuVR", "IslandPark", "Carousel"):
            r = run([game, "run", "--scene", name, "--seconds", "2", "--trace", "-",
                     "--data-dir", str(pathlib.Path(tmp) / ("data" + name))], env=env)
            events = [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]
            errors = [e for e in events if e.get("event") == "log" and e.get("level") == "error"]
            active = [e["scene"] for e in events if e.get("event") == "scene.active"]
            expect(r.returncode == 0 and not errors and name in active,
                   f"{name}: rc {r.returncode}, errors {errors[:2]}, active {active}")

    for f in failures:
        print("FAILED:", f)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
