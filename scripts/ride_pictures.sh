#!/usr/bin/env bash
# Makes the ride pictures of the menus' and the park's ride buttons
# (assets/textures/rides/<Scene>.jpg) with the game's own renderer: each ride is started
# from its board and drawn at a moment that shows what the ride is (a dinosaur, a loop,
# the lake), from the rider's seat with the board left out of the picture, or, for a
# machine whose rider sees mostly sky, from a camera on the ground beside it; then scaled
# to 160x90 and stored as JPEG (about 5 KB each: the browser page downloads every asset).
#
#   bash scripts/ride_pictures.sh [BUILD_DIR]      (default build/; needs ImageMagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
game="$build/dinopark"
[[ -x "$game" ]] || { echo "ride_pictures: no $game; build the game first" >&2; exit 1; }
command -v convert >/dev/null || { echo "ride_pictures: needs ImageMagick's convert" >&2; exit 1; }

# Each ride of the roster (scenes/rides.json) with its "shot": the game time (seconds after
# the scene starts; the ride starts at 1 s) and, for a view from beside the machine, the
# "camera": x,y,z in metres, pitch (positive looks down) and yaw in degrees.
mapfile -t moments < <(python3 - <<'PY'
import json
for ride in json.load(open("scenes/rides.json"))["rides"]:
    shot = ride["shot"]
    camera = ",".join(str(v) for v in shot.get("camera", []))
    print(f"{ride['scene']}:{shot['at']}:{camera}")
PY
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '[{"at": 1.0, "tap": "StartButton"}]' > "$work/start.json"
out=assets/textures/rides
mkdir -p "$out"
for entry in "${moments[@]}"; do
  IFS=: read -r scene at camera <<< "$entry"
  # The same scenes with the rider's board see-through (it still takes the tap) and, when
  # the entry names one, the picture's camera in place of the rider's: applied to a copy of
  # every scene file and part, since the board and the cameras come from parts.
  rm -rf "$work/root" && mkdir -p "$work/root" && cp -r scenes "$work/root/scenes"
  ln -s "$PWD/assets" "$work/root/assets"
  python3 - "$work/root/scenes" "$scene" "$camera" <<'PY'
import json, pathlib, sys
root, scene_name = pathlib.Path(sys.argv[1]), sys.argv[2]
camera = [float(v) for v in sys.argv[3].split(",")] if sys.argv[3] else None
def prepare(node):
    if "part" in node:
        for added in node.get("add", {}).values():
            for child in added:
                if isinstance(child, dict) and ("name" in child or "part" in child):
                    prepare(child)
        return
    if node["name"] == "Board" and any(c["type"] == "Canvas" for c in node.get("components", [])):
        node["components"].append({"type": "CanvasGroup", "alpha": 0})
    if camera and node.get("tag") == "MainCamera":
        node.pop("tag")
        for c in node.get("components", []):
            if c["type"] == "Camera":
                c["enabled"] = False
    for child in node.get("children", []):
        prepare(child)
files = [root / (scene_name + ".json")] + sorted((root / "parts").rglob("*.json"))
for path in files:
    doc = json.loads(path.read_text())
    for node in doc["objects"]:
        prepare(node)
    if path.stem == scene_name and camera:
        x, y, z, pitch, yaw = camera
        doc["objects"].append({"name": "PictureCamera", "tag": "MainCamera", "position": [x, y, z],
                               "rotation": [pitch, yaw, 0],
                               "components": [{"type": "Camera", "stereoTargetEye": "None",
                                               "farClipPlane": 400}]})
    path.write_text(json.dumps(doc))
PY
  DINOPARK_ROOT="$work/root" "$game" shot --scene "$scene" --input "$work/start.json" --at "$at" \
    --out "$work/$scene" --size 640x360 --data-dir "$work/data" > /dev/null
  convert "$work/$scene/$at.png" -filter Lanczos -resize 160x90 -strip -quality 85 \
    "$out/$scene.jpg"
  echo "$out/$scene.jpg  ($scene at $at s)"
done
