#!/usr/bin/env bash
# Builds the browser page into build-web/site/ (bash scripts/web.sh), or serves
# that folder (bash scripts/web.sh --serve [--host H] [--port P] [--https],
# 127.0.0.1:8080 unless told otherwise; a phone on the same network needs the
# computer's address, and --https for its motion sensors: a certificate made
# for that run alone, never kept).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-web"
site="$build/site"

if [ "${1:-}" = "--serve" ]; then
  shift
  host=127.0.0.1
  port=8080
  tls=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) host=${2:?--host needs an address}; shift 2 ;;
      --port) port=${2:?--port needs a number}; shift 2 ;;
      --https) tls=(--https); shift ;;
      *) echo "web.sh: unknown option $1 (usage: web.sh [--serve [--host H] [--port P] [--https]])" >&2; exit 2 ;;
    esac
  done
  [ -f "$site/index.html" ] || { echo "web.sh: no page in $site: run bash scripts/web.sh first" >&2; exit 1; }
  exec python3 "$here/tools/serve_site.py" --root "$site" --host "$host" --port "$port" "${tls[@]}"
elif [ $# -gt 0 ]; then
  echo "web.sh: unknown option $1 (usage: web.sh [--serve [--host H] [--port P] [--https]])" >&2
  exit 2
fi

# The toolchain is Debian's emscripten; its node helpers need these.
export PATH="/usr/bin:$PATH"
export NODE_PATH=/usr/share/nodejs
command -v emcmake >/dev/null || { echo "web.sh: emscripten is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
opt=${DP_WEB_OPT:--O2}
jobs=${DP_WEB_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=$opt -DNDEBUG" "-DDP_WEB_OPT=$opt" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"
python3 "$here/tools/make_site.py" --build "$build" --web "$here/web" --site "$site"
echo "web.sh: the page is in $site"
