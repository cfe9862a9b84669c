#!/usr/bin/env bash
# Pictures of rides from the rider's seat every 2 s of a run, in 3D and in VR, and one contact
# sheet per ride and mode (DIR/<Scene>_3d.jpg, DIR/<Scene>_vr.jpg, ten pictures a row, each
# labelled with its second), to look over a whole ride at once: the ride is started from its
# board at 1 s, as a player would.
#
#   bash tools/ride_sheets.sh DIR [SCENE...]     (default: every ride of scenes/rides.json)
#   END=120 bash tools/ride_sheets.sh DIR ...    (the last second; default 180)
#   BUILD=build-x bash tools/ride_sheets.sh ...  (the build whose game takes them; default build)
# Needs ImageMagick's montage.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: ride_sheets.sh DIR [SCENE...]}"
shift
game="$(realpath "${BUILD:-build}/dinopark")"
[[ -x "$game" ]] || { echo "ride_sheets: no $game; build the game first" >&2; exit 1; }
command -v montage >/dev/null || { echo "ride_sheets: needs ImageMagick's montage" >&2; exit 1; }
if [[ $# -gt 0 ]]; then
  rides="$*"
else
  rides=$(python3 -c 'import json; print(" ".join(r["scene"] for r in json.load(open("scenes/rides.json"))["rides"]))')
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '[{"at": 1.0, "tap": "StartButton"}]' > "$work/start.json"
at=$(seq -s, 2 2 "${END:-180}")

one() {  # scene mode: one run's pictures and their sheet, with a data directory of its own
  local scene="$1" mode="$2" prefs=()
  [[ "$mode" == vr ]] && prefs=(--pref PrefVRMode=1 --pref VRMode=1)
  "$game" shot --scene "$scene" --at "$at" --input "$work/start.json" --out "$out/$scene.$mode" \
    --size 480x270 --data-dir "$work/$scene.$mode" "${prefs[@]}" >/dev/null 2>&1 ||
    { echo "ride_sheets: $scene ($mode) did not run" >&2; return 1; }
  local pictures=()
  mapfile -t pictures < <(cd "$out/$scene.$mode" && printf '%s\n' *.png | sort -n)
  (cd "$out/$scene.$mode" && montage -label '%t' "${pictures[@]}" -tile 10x \
    -geometry 192x108+2+2 -pointsize 10 "../${scene}_${mode}.jpg")
  echo "$out/${scene}_${mode}.jpg"
}
export -f one
export game out work at
for scene in $rides; do printf '%s 3d\n%s vr\n' "$scene" "$scene"; done |
  xargs -P 4 -L1 bash -c 'one "$@"' one
