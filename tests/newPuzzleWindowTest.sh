#!/usr/bin/env bash
# Ctrl+N in the real game window on a list whose next numbers cannot be placed (PROGRAM is the
# game with a placement whose next three builds leave a word out, 0.8 s each, as a hard list's
# search does): the window keeps drawing, with the notice that it looks over the grid, then a
# line for each number skipped and the line that the puzzle stays; the game goes on and Escape
# ends it. Run under withXvfb.sh.
#   newPuzzleWindowTest.sh PROGRAM SOURCE_DIR OUT_DIR
set -euo pipefail
program=$1
sourceDir=$2
outDir=$3
for tool in import convert; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
mkdir -p "$outDir"
log=$outDir/newPuzzleWindow.log
shot=$outDir/newPuzzleWindow.png

GLYPHGRID_UNPLACED_BUILDS=3 GLYPHGRID_BUILD_SECONDS=0.8 \
  "$program" --puzzle 5 --size 10 "$sourceDir/examples/animals.txt" >/dev/null 2>"$log" &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glyphgrid$' | head -n 1) || true
[ -n "$window" ] || { echo "no Glyphgrid window appeared" >&2; cat "$log" >&2; exit 1; }

# pixelAt X Y: the colour of a pixel of the latest shot, as R,G,B.
pixelAt() {
  convert "$shot" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
# The notice box lies over the grid from y 74 down, 32 + 23 x lines - 8 pixels high, with a
# white frame 3 pixels wide along its inside edge: its lines are told by the row of its foot.
lines() {
  local count
  for count in 8 7 6 5 4 3 2 1; do
    if [ "$(pixelAt 400 $((74 + 32 + 23 * count - 8 - 2)))" = "255,255,255" ]; then
      echo "$count"
      return
    fi
  done
  echo 0
}

# The first frame: the grid's blue where the notice will be.
for _ in $(seq 200); do
  import -window "$window" "png:$shot" 2>/dev/null && [ "$(pixelAt 5 100)" = "0,82,172" ] && break
  sleep 0.05
done
[ "$(pixelAt 5 100)" = "0,82,172" ] || { echo "the game drew no frame ($shot)" >&2; exit 1; }

xdotool windowfocus "$window" key ctrl+n
# Shots as the search goes on: the notice of one line (looking), then three (one number
# skipped: its line wraps to two), up to eight (three numbers skipped and the puzzle kept).
seen=" "
for _ in $(seq 400); do
  import -window "$window" "png:$shot" 2>/dev/null || continue
  count=$(lines)
  [[ $seen == *" $count "* ]] || seen="$seen$count "
  [ "$count" = 8 ] && break
  sleep 0.02
done
status=0
for expected in 1 3 8; do
  if [[ $seen != *" $expected "* ]]; then
    echo "the notice never showed $expected lines (seen:$seen; last shot $shot)" >&2
    status=1
  fi
done
[ "$(grep -c "^Puzzle [0-9]* skipped: " "$log")" = 3 ] ||
  { echo "not three skips on standard error" >&2; cat "$log" >&2; status=1; }
grep -q "; puzzle 5 stays" "$log" || { echo "no kept puzzle on standard error" >&2; status=1; }

# The game goes on: Escape still ends it.
xdotool windowfocus "$window" key Escape
for _ in $(seq 200); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$game" 2>/dev/null; then
  echo "the game did not end on Escape" >&2
  status=1
fi
exit $status
