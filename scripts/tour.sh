#!/usr/bin/env bash
# Sets up, builds the game alone (not the tests: scripts/test.sh builds those)
# and runs the built-in visit of the game.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
DP_TARGET=dinopark "$here/scripts/setup.sh" "$here/build"
exec "$here/build/dinopark" tour "$@"
