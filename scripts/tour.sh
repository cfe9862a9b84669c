#!/usr/bin/env bash
# Sets up, builds and runs the built-in visit of the game.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/dinopark" tour "$@"
