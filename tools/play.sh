#!/usr/bin/env bash
# Sets up, builds and starts Glyphgrid on a word list (the bundled one when none is given).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build -G Ninja -DGLYPHGRID_TESTS=OFF >/dev/null
cmake --build build --target glyphgrid
exec build/glyphgrid "${1:-examples/animals.txt}"
