#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the whole suite again with the
# address and undefined sanitizers. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/setup.sh test
jobs=$(nproc)

runSuite() {
  local buildDir=$1
  shift
  cmake -S . -B "$buildDir" -G Ninja "$@"
  cmake --build "$buildDir" -j "$jobs"
  ctest --test-dir "$buildDir" --output-on-failure -j "$jobs"
}

echo "==== Normal build"
runSuite build/test

echo "==== Address and undefined sanitizers"
# SDL's libdbus keeps a little memory until exit on purpose; nothing of ours is suppressed.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
runSuite build/sanitize -DGLYPHGRID_SANITIZE=ON

echo "==== Fuzzing the reader with both grid builders"
fuzz/run.sh "${GLYPHGRID_FUZZ_SECONDS:-60}"

echo "==== All suites passed"
