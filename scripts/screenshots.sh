#!/usr/bin/env bash
# Writes a picture of the menu and of every town into docs/, as the game
# draws them in a virtual display (Xvfb), each town with another spider.
set -euo pipefail
BUILD_DIR="${1:-build}"
OUT="${2:-docs}"
GAME="$BUILD_DIR/apps/spidertown/spidertown"
SIM="$BUILD_DIR/apps/spidertown-sim/spidertown-sim"
WIDTH=1280
HEIGHT=720
[ -x "$GAME" ] || { echo "screenshots: $GAME is not built" >&2; exit 1; }
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

shoot() {  # scene, picture, frames, species [game options...]
  local prefs="$WORK/prefs-$4.sqlite"
  [ -f "$prefs" ] || "$SIM" --scene demo --seconds 0.05 --prefs "$prefs" --set single=i:1 --set "selectedDino=i:$4" >/dev/null
  xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24 -noreset" env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    "$GAME" --scene "$1" --frames "$3" --width "$WIDTH" --height "$HEIGHT" --seed 7 --no-ads \
    --prefs "$prefs" --screenshot "$(realpath -m "$OUT/$2")" "${@:5}" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
  echo "screenshots: $OUT/$2"
}

shoot menu menu.png 120 0
# The spider and town choice of a player who has played a while (progress
# stored, so the first start leaves it alone).
"$SIM" --scene demo --seconds 0.05 --prefs "$WORK/prefs-played.sqlite" --set single=i:1 --set selectedDino=i:3 \
  --set ad=i:0 --set level=i:3 --set xp=f:0.6 --set skore=i:12840 >/dev/null
echo "0.5 tap PlayButton" >"$WORK/choose.txt"
shoot menu spider-and-town-choice.png 200 played --script "$WORK/choose.txt"
species=0
for scene in "Hra" "Hra 2" "Hra 3" "Hra 4" "Hra 5" "Hra 6" "SP" "SP2"; do
  file="town-$(echo "$scene" | tr 'A-Z ' 'a-z-').png"
  shoot "$scene" "$file" 260 "$species"
  species=$(( (species + 1) % 8 ))
done
