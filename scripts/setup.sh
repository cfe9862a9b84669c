#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds. Usage: scripts/setup.sh [build-dir] [extra cmake args...]
# DP_TARGET=NAME builds that target alone (the tour builds only the game).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
shift || true

packages=(build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libpng-dev libturbojpeg0-dev
  libtweeny-dev libcli11-dev libcpp-httplib-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  python3 ca-certificates
  libglfw3-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core
  libopenal-dev
  xvfb xauth libx11-dev imagemagick
  emscripten node-acorn chromium-headless-shell openssl
  clickhouse-server clickhouse-client libcli11-dev zlib1g-dev
  clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# A compiler cache, where the machine has one, makes rebuilds of a fresh clone quick.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
# A sanitizer build of a test file can take 2 GiB: keep the jobs within memory.
mem_gib=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ "$jobs" -gt $((mem_gib / 2)) ] && jobs=$((mem_gib / 2))
[ "$jobs" -lt 1 ] && jobs=1
cmake --build "$build" --parallel "$jobs" ${DP_TARGET:+--target "$DP_TARGET"}
