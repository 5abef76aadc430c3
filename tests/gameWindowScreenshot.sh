#!/usr/bin/env bash
# Tests tools/screenshot.sh: on the 16-word example list it must save a PNG of the whole
# window (800 x 973) showing the first frame, and end the game.
#   gameWindowScreenshot.sh PROGRAM SOURCE_DIR OUT_DIR
set -euo pipefail
program=$1
sourceDir=$2
outDir=$3
mkdir -p "$outDir"
out=$outDir/screenshotScript.png
rm -f "$out"

# The script brings its own Xvfb; it must not need a display of the caller's.
env -u DISPLAY GLYPHGRID_PROGRAM="$program" "$sourceDir/tools/screenshot.sh" \
  "$sourceDir/examples/fruits.txt" "$out"

size=$(identify -format '%w x %h' "$out")
[ "$size" = "800 x 973" ] || { echo "screenshot is $size, expected 800 x 973 ($out)" >&2; exit 1; }

pixelAt() {
  convert "$out" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
failures=0
while read -r x y expected what; do
  actual=$(pixelAt "$x" "$y")
  if [ "$actual" != "$expected" ]; then
    echo "pixel ($x, $y), $what: is ($actual), expected ($expected); screenshot $out" >&2
    failures=$((failures + 1))
  fi
done <<'PIXELS'
0 0 0,0,0 banner
4 58 0,82,172 fill of square (0, 0)
0 54 200,200,200 outline of square (0, 0)
764 818 0,82,172 fill of square (19, 19)
798 818 200,200,200 outline of square (19, 19)
799 972 0,0,0 word list background
PIXELS
[ "$failures" -eq 0 ]
