#!/usr/bin/env bash
# Records what every scene of the build table does and shows, to compare two builds or two
# versions of the scene files: traces (3D and VR, idle and with the ride started at 1 s) and
# pictures (3D and VR). A change that only moves text between scene files and parts must
# leave every file byte for byte the same.
#
#   bash tools/scene_snapshots.sh record DIR [BUILD_DIR]
#   bash tools/scene_snapshots.sh compare BASELINE_DIR [BUILD_DIR]   (exit 1 on any difference)
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:?record or compare}"
dir="${2:?directory}"
build="${3:-build}"
game="$(realpath "$build/dinopark")"
[[ -x "$game" ]] || { echo "scene_snapshots: no $game; build the game first" >&2; exit 1; }
out="$dir"
if [[ "$mode" == compare ]]; then
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [[ "$mode" == compare ]] && rm -rf "$out"' EXIT
echo '[{"at": 1.0, "tap": "StartButton"}]' > "$work/start.json"
scenes=$(python3 -c 'import json; print(" ".join(json.load(open("scenes/build.json"))["scenes"]))')

one() {  # scene: every run of one scene, each with its own data directory
  local s="$1" d="$work/$1"
  "$game" run --scene "$s" --seconds 40 --trace "$out/$s.idle.trace" --data-dir "$d/a" >/dev/null 2>&1
  "$game" run --scene "$s" --seconds 150 --input "$work/start.json" --trace "$out/$s.ride.trace" \
    --data-dir "$d/b" >/dev/null 2>&1
  "$game" run --scene "$s" --seconds 150 --input "$work/start.json" --pref PrefVRMode=1 \
    --trace "$out/$s.vr.trace" --data-dir "$d/c" >/dev/null 2>&1
  "$game" shot --scene "$s" --at 2,10 --out "$out/$s.shot" --size 320x180 --data-dir "$d/e" \
    >/dev/null 2>&1
  "$game" shot --scene "$s" --at 2,10,30 --input "$work/start.json" --out "$out/$s.rideshot" \
    --size 320x180 --data-dir "$d/f" >/dev/null 2>&1
  "$game" shot --scene "$s" --at 2,10 --pref PrefVRMode=1 --out "$out/$s.vrshot" --size 320x180 \
    --data-dir "$d/g" >/dev/null 2>&1
}
export -f one
export game out work
printf '%s\n' $scenes | xargs -P 4 -I{} bash -c 'one {}'
# The date of the last remote-settings fetch is the wall clock's: the one value that differs
# between two runs of the same build.
sed -i -E 's/("key":"LastSuccessedFetchDate","value":")-?[0-9]+"/\1(clock)"/' "$out"/*.trace
count=$(find "$out" -type f | wc -l)
if [[ "$mode" == record ]]; then
  echo "recorded $count files in $dir"
  exit 0
fi
if diff -r "$dir" "$out" >"$work/diff"; then
  echo "all $count trace and picture files identical"
else
  cat "$work/diff" | head -40
  echo "scene_snapshots: differences against $dir" >&2
  exit 1
fi
