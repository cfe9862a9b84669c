#!/usr/bin/env bash
# Makes the two hint pictures of the park's VR walking guide
# (assets/textures/gui/lookToMove.png and lookToStop.png) with the game's own
# renderer: the hint's words in the interface font, white on a see-through dark
# panel, so the guide's quad reads against sky and ground alike.
#
#   bash scripts/walk_hint_pictures.sh [BUILD_DIR]   (default build/; needs ImageMagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
game="$build/dinopark"
[[ -x "$game" ]] || { echo "walk_hint_pictures: no $game; build the game first" >&2; exit 1; }
command -v convert >/dev/null || { echo "walk_hint_pictures: needs ImageMagick's convert" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out=assets/textures/gui
mkdir -p "$out"
for entry in "lookToMove:Look down at the switch\nto start walking" \
             "lookToStop:Look down at the switch\nto stop"; do
  name="${entry%%:*}"
  words="${entry#*:}"
  cat > "$work/$name.json" <<JSON
{"name": "WalkHint", "objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#000000"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}],
   "children": [{"name": "Words", "components": [
     {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     {"type": "Text", "text": "$words", "fontSize": 210, "color": "#FFFFFF"}]}]}]}
JSON
  "$game" shot --scene-file "$work/$name.json" --at 0.1 --out "$work/$name" --size 1024x256 \
    --data-dir "$work/data" > /dev/null
  # Brightness is the words: white where they are, a 45 % dark panel elsewhere.
  convert "$work/$name/0.1.png" -colorspace gray -resize 512x128 \
    \( +clone -fx "0.45 + 0.55 * u" \) -alpha off -compose copy_opacity -composite \
    -strip "PNG32:$out/$name.png"
  echo "$out/$name.png"
done
