#!/usr/bin/env bash
# Builds the fuzz targets with clang (build/fuzz) and runs each one for a bounded time, starting
# from a copy of fuzz/corpus/, with the address and undefined sanitizers. Exits non-zero when a
# target finds a crash or a broken invariant; the input that caused it is kept in
# build/fuzz/findings/.
#   fuzz/run.sh [seconds per target]     (default: GLYPHGRID_FUZZ_SECONDS, else 30)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-${GLYPHGRID_FUZZ_SECONDS:-30}}
buildDir=$root/build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$buildDir" -G Ninja -DGLYPHGRID_FUZZ=ON -DGLYPHGRID_TESTS=OFF \
  >/dev/null
cmake --build "$buildDir" --target glyphgrid-fuzz-reader glyphgrid-fuzz-game glyphgrid-fuzz-console

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$buildDir/findings
mkdir -p "$findings"
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for target in reader game console; do
  corpus=$work/$target
  mkdir -p "$corpus"
  cp fuzz/corpus/* "$corpus/"
  echo "==== glyphgrid-fuzz-$target for ${seconds} s"
  if ! (cd "$work" && "$buildDir/fuzz/glyphgrid-fuzz-$target" -max_total_time="$seconds" \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus"); then
    echo "glyphgrid-fuzz-$target failed; its input is in $findings/" >&2
    status=1
  fi
done
exit "$status"
