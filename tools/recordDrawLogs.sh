#!/usr/bin/env bash
# Records the draw logs kept in tests/ again from the current build, after a change of what the
# screen draws: each recorded game is run on the recording device, its log is written over
# tests/NAME.txt and a picture of its frames (the recording device's framebuffer, eight frames
# a row) over tests/NAME.png. Review the pictures' change (git diff shows which changed; open
# the old and new PNG), then commit both files. The screen tests that compare with the logs
# are run again at the end, the plain screen's too.
#
#   tools/recordDrawLogs.sh [BUILD]     (BUILD: a configured build folder, build/test unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/test}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target graphicalGameTest graphicalGamePlainTest
GLYPHGRID_SOURCE_DIR=$root GLYPHGRID_RECORD_DRAW_LOGS=1 \
  "$build/tests/graphicalGameTest" --gtest_brief=1 --gtest_filter='KeyboardPlay.*'
ctest --test-dir "$build" --output-on-failure -R '^(plain\.)?KeyboardPlay\.'
git -C "$root" status --short -- 'tests/*DrawLog*'
