#!/usr/bin/env bash
# Takes a screenshot of a running game: starts Glyphgrid on a word list (the bundled one when
# none is given) under a private Xvfb, waits for its first frame, saves the window as a PNG
# (screenshots/glyphgrid.png when no path is given) and ends the game with Escape.
#
#   tools/screenshot.sh [WORDFILE] [OUT.png]
#
# GLYPHGRID_PROGRAM names the program to run (glyphgrid-plain, a sanitizer build, ...);
# without it the script sets up and builds glyphgrid in build/, as tools/play.sh does.
# GLYPHGRID_SCALE, read by the game itself, sets the scale its window is shown at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${GLYPHGRID_SCREENSHOT_INNER:-}" ]; then
  wordFile=$(realpath -e "${1:-$root/examples/animals.txt}")
  out=$(realpath -m "${2:-$root/screenshots/glyphgrid.png}")
  program=${GLYPHGRID_PROGRAM:-}
  if [ -z "$program" ]; then
    "$root/tools/setup.sh" screenshot
    cmake -S "$root" -B "$root/build" -G Ninja -DGLYPHGRID_TESTS=OFF >/dev/null
    cmake --build "$root/build" --target glyphgrid >/dev/null
    program=$root/build/glyphgrid
  fi
  mkdir -p "$(dirname "$out")"
  GLYPHGRID_SCREENSHOT_INNER=1 GLYPHGRID_PROGRAM=$(realpath -e "$program") \
    exec "$root/tests/support/withXvfb.sh" "$0" "$wordFile" "$out"
fi

# From here on the script runs inside its own Xvfb.
wordFile=$1
out=$2
log=$(mktemp)
"$GLYPHGRID_PROGRAM" "$wordFile" 2>"$log" &
game=$!
shot=$(mktemp --suffix=.png)
trap 'kill "$game" 2>/dev/null || true; rm -f "$log" "$shot"' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glyphgrid$' | head -n 1) || true
if [ -z "$window" ]; then
  echo "screenshot.sh: no Glyphgrid window appeared" >&2
  cat "$log" >&2
  exit 1
fi

# A child that has ended stays a zombie until waited for, so kill -0 alone would not tell.
isRunning() {
  local state
  state=$(awk "/^State:/ { print \$2 }" "/proc/$1/status" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != Z ]
}

isTaken=0
# The first frame has been drawn once the top-left square shows its dark blue fill, at (4, 58)
# of the game, wherever the window's scale puts it: the scale is the window's width over 800,
# or, with the list beside the grid, its height over 854.
colourAt() {
  convert "$shot" -format "%[fx:int(255*$1.r+0.5)],%[fx:int(255*$1.g+0.5)],%[fx:int(255*$1.b+0.5)]" info:
}
for _ in $(seq 600); do
  if import -window "$window" "png:$shot" 2>/dev/null &&
     { [ "$(colourAt 'p{int(4*w/800),int(58*w/800)}')" = "0,82,172" ] ||
       [ "$(colourAt 'p{int(4*h/854),int(58*h/854)}')" = "0,82,172" ]; }; then
    cp "$shot" "$out"
    isTaken=1
    break
  fi
  sleep 0.05
done
if [ "$isTaken" != 1 ]; then
  echo "screenshot.sh: the game drew no frame" >&2
  exit 1
fi

xdotool windowfocus "$window" key Escape
for _ in $(seq 600); do
  isRunning "$game" || break
  sleep 0.05
done
if isRunning "$game"; then
  echo "screenshot.sh: the game did not end on Escape" >&2
  exit 1
fi
wait "$game"
echo "$out"
