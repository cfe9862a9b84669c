#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Under CI (CI=true) the build
# uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${CI:-}" = "true" ] || [ "${DP_SANITIZE:-}" = "1" ]; then
  build="$here/build-asan"
  "$here/scripts/setup.sh" "$build" -DDP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DDP_BUILD_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  build="$here/build"
  "$here/scripts/setup.sh" "$build"
fi
# The browser page, which the WebPage test opens in headless Chromium.
bash "$here/scripts/web.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
# Every shipped scene must load: one line per problem, status 1 when any.
"$build/dinopark" check
# Every reader of outside data is fuzzed for a few seconds (about a minute in all).
"$here/scripts/fuzz.sh"
