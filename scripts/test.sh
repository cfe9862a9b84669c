#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Under CI (CI=true) the build
# uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${CI:-}" = "true" ] || [ "${DP_SANITIZE:-}" = "1" ]; then
  build="$here/build-asan"
  "$here/scripts/setup.sh" "$build" -DDP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DDP_BUILD_BENCH=OFF
  # intercept_tls_get_addr=0: the system compiler's sanitizer runtime can take a thread-local
  # block of a library the GL driver loads at run time for an old-style block with a header,
  # read past it, and crash its own leak check at exit ("Tracer caught signal 11") in picture
  # runs, whichever allocation happened to land there; the runtime's own thread lists still
  # cover every thread's stack and static thread-local data.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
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
