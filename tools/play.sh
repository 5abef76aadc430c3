#!/usr/bin/env bash
# Sets up, builds and starts Glyphgrid on a word list (the bundled one when none is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The word file is named from where the script was started.
wordFile=$(realpath -m "${1:-$root/examples/animals.txt}")
cd "$root"

tools/setup.sh
cmake -S . -B build -G Ninja -DGLYPHGRID_TESTS=OFF >/dev/null
cmake --build build --target glyphgrid
exec build/glyphgrid "$wordFile"
