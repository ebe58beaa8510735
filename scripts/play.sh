#!/usr/bin/env bash
# Starts the game: the desktop window when it is built, else the headless
# runner on the demo scene.
set -euo pipefail
BUILD_DIR="${1:-build}"
if [ -x "$BUILD_DIR/apps/spidertown/spidertown" ]; then
  exec "$BUILD_DIR/apps/spidertown/spidertown" "${@:2}"
fi
exec "$BUILD_DIR/apps/spidertown-sim/spidertown-sim" --scene demo --seconds 10
