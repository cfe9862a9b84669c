#!/usr/bin/env bash
# Makes the ride pictures of the menus' ride buttons (assets/textures/rides/<Scene>.jpg)
# with the game's own renderer: each ride is started from its board and drawn from the
# rider's seat at a moment that shows what the ride is (a dinosaur, a loop, the lake),
# with the board itself left out of the picture, then scaled to 160x90 and stored as
# JPEG (about 5 KB each: the browser page downloads every asset).
#
#   bash scripts/ride_pictures.sh [BUILD_DIR]      (default build/; needs ImageMagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
game="$build/dinopark"
[[ -x "$game" ]] || { echo "ride_pictures: no $game; build the game first" >&2; exit 1; }
command -v convert >/dev/null || { echo "ride_pictures: needs ImageMagick's convert" >&2; exit 1; }

# Ride scene and the game time (seconds after the scene starts; the ride starts at 1 s).
moments=(
  Condor:40 StegoRide:46 RollerCoaster:46 SteelCoaster:40 Trebuchet:20 Octopus:20 Wooden:10
  CliffHanger:16 TheClaw:12 SpaceShoot:12 Enterprise:40 Windseeker:40 Wipeout:24 Troika:34
  TrumbleBug:6 Wheel:16 Teacup:6 Airplane:60 BumperCars:6
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '[{"at": 1.0, "tap": "StartButton"}]' > "$work/start.json"
out=assets/textures/rides
mkdir -p "$out"
for entry in "${moments[@]}"; do
  scene="${entry%%:*}"
  at="${entry##*:}"
  # The same scene with the rider's board see-through (it still takes the tap).
  python3 - "scenes/$scene.json" "$work/$scene.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
def hide_boards(node):
    if node["name"] == "Board" and any(c["type"] == "Canvas" for c in node.get("components", [])):
        node["components"].append({"type": "CanvasGroup", "alpha": 0})
    for child in node.get("children", []):
        hide_boards(child)
for root in scene["objects"]:
    hide_boards(root)
json.dump(scene, open(sys.argv[2], "w"))
PY
  "$game" shot --scene-file "$work/$scene.json" --input "$work/start.json" --at "$at" \
    --out "$work/$scene" --size 640x360 --data-dir "$work/data" > /dev/null
  convert "$work/$scene/$at.png" -filter Lanczos -resize 160x90 -strip -quality 85 \
    "$out/$scene.jpg"
  echo "$out/$scene.jpg  ($scene at $at s)"
done
