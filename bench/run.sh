#!/usr/bin/env bash
# Sets up, builds the benchmarks in build/bench (Release) and runs them all, the window parts
# under a private Xvfb: medians over repeated runs, then one table of every figure beside its
# goal. Exits non-zero when a benchmark could not run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh bench
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLYPHGRID_BENCH=ON \
  -DGLYPHGRID_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export GLYPHGRID_BENCH_SUMMARY=$summary
status=0

# runBench REPETITIONS COMMAND...: one benchmark program, its aggregates only.
runBench() {
  local repetitions=$1
  shift
  echo "==== ${*##*/}"
  "$@" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true ||
    status=1
}

bin=$build/bench
runBench 10 "$bin/glyphgrid-bench-game"
runBench 10 "$bin/glyphgrid-bench-console"
runBench 10 "$bin/glyphgrid-bench-reader"
echo "==== glyphgrid-bench-placement"
"$bin/glyphgrid-bench-placement" || status=1
echo "==== glyphgrid-bench-placement --hard (beside minisat, up to 20 s a list)"
"$bin/glyphgrid-bench-placement" --hard --exact=20 || status=1
runBench 10 "$bin/glyphgrid-bench-cheat"
# A screen that holds the 100-word window at scale 2 (1600 x 3038), so the X server draws it all.
GLYPHGRID_XVFB_SCREEN=1700x3100x24 runBench 5 tests/support/withXvfb.sh "$bin/glyphgrid-bench-frame"
runBench 3 tests/support/withXvfb.sh "$bin/glyphgrid-bench-idle"
echo "==== glyphgrid-bench-new-puzzle (the longest gap between frames on Ctrl+N)"
"$bin/glyphgrid-bench-new-puzzle" 2>/dev/null || status=1
runBench 20 tests/support/withXvfb.sh "$bin/glyphgrid-bench-startup" --game="$build/glyphgrid" \
  --bare="$bin/glyphgrid-bench-bare-sdl" --probe="$bin/libglyphgrid-bench-probe.so"

echo
echo "==== Every figure against its goal ($(date -u +%Y-%m-%d), $(nproc) CPUs," \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1))"
echo "| figure | measured (median) | goal | met? |"
echo "| --- | --- | --- | --- |"
cat "$summary"
exit "$status"
