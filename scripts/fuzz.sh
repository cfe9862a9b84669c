#!/usr/bin/env bash
# Builds the fuzzing targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a short, bounded time on a scratch copy of its seeds. Any crash or
# sanitizer report fails. Usage: scripts/fuzz.sh [seconds-per-target] (8 by default).
# The runs start from a fixed seed (DP_FUZZ_SEED, 1 by default) so that a commit passes or
# fails the same way on every run of the test command; DP_FUZZ_SEED=0 picks a fresh seed,
# as the long runs of fuzz/README.md do.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-8}
seed=${DP_FUZZ_SEED:-1}
build="$here/build-fuzz"
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++ found (scripts/setup.sh installs clang-14)" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -G Ninja -DDP_FUZZ=ON -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDP_BUILD_TESTS=OFF -DDP_BUILD_BENCH=OFF >/dev/null
mem_gib=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ "$jobs" -gt $((mem_gib / 2)) ] && jobs=$((mem_gib / 2))
[ "$jobs" -lt 1 ] && jobs=1
cmake --build "$build" --target fuzz --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
declare -A seeds=(
  [scene_file]="$here/scenes $here/fuzz/seeds/scene_file"
  [input_script]="$here/fuzz/seeds/input_script"
  [remote_config]="$here/fuzz/seeds/remote_config"
  [catalogue]="$here/fuzz/seeds/catalogue"
  [data_files]="$here/fuzz/seeds/data_files"
  [picture]="$here/fuzz/seeds/picture $here/assets/crosspromotion/icons"
  [audio_clips]="$here/fuzz/seeds/audio_clips"
  [track_description]="$here/scenes/tracks $here/fuzz/seeds/track_description"
)
status=0
for target in scene_file input_script remote_config catalogue data_files picture audio_clips \
    track_description; do
  work="$build/fuzz-work/$target"
  findings="$build/fuzz-findings/$target"
  rm -rf "$work" && mkdir -p "$work" "$findings"
  # shellcheck disable=SC2086
  if ! (cd "$findings" && "$build/fuzz/fuzz_$target" "$work" ${seeds[$target]} \
      -max_total_time="$seconds" -seed="$seed" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 >"$build/fuzz-$target.log" 2>&1); then
    echo "fuzz: $target failed; see $build/fuzz-$target.log and $findings" >&2
    tail -40 "$build/fuzz-$target.log" >&2
    status=1
  else
    echo "fuzz: $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' \
      "$build/fuzz-$target.log" | grep -o '[0-9]*$') inputs, no finding"
  fi
done
exit $status
