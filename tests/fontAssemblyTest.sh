#!/usr/bin/env bash
# The font's section (platform/core/font.cpp) put together by the GNU assembler of each
# architecture Debian builds the game for: clang compiles the file for the target and hands its
# assembly to binutils' cross assembler (binutils-arm-linux-gnueabihf, binutils-aarch64-linux-gnu,
# binutils-i686-linux-gnu; x86-64's own). Each object must hold the whole font in a read-only data
# section, between its start and end symbols. Exits 77 (skipped) when a tool is missing.
#   tests/fontAssemblyTest.sh SOURCE_DIR FONT_FILE
set -euo pipefail
sourceDir=$1
font=$2

# target triplet, then the machine readelf names for it
targets=(
  "arm-linux-gnueabihf|ARM"
  "aarch64-linux-gnu|AArch64"
  "i686-linux-gnu|Intel 80386"
  "x86_64-linux-gnu|Advanced Micro Devices X86-64"
)
for tool in clang++ readelf; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
for target in "${targets[@]}"; do
  command -v "${target%%|*}-as" >/dev/null || { echo "SKIPPED: no ${target%%|*}-as"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fontSize=$(stat -c %s "$font")
status=0
for target in "${targets[@]}"; do
  triplet=${target%%|*}
  machine=${target#*|}
  object=$scratch/$triplet.o
  if ! clang++ --target="$triplet" -fno-integrated-as -c "$sourceDir/platform/core/font.cpp" \
      -DGLYPHGRID_FONT_FILE="\"$font\"" -o "$object" 2>"$scratch/$triplet.log"; then
    echo "$triplet: the font does not assemble:"; cat "$scratch/$triplet.log"; status=1
    continue
  fi
  problems=()
  readelf -h "$object" | grep -q "Machine: *$machine\$" || problems+=("not an object for $machine")
  # [Nr] Name Type Address Offset Size EntSize Flags ...: PROGBITS, allocated, not writable.
  read -r type flags < <(readelf -SW "$object" |
    sed -n 's/.*\.rodata\.glyphgridFont *\([A-Z]*\) *[0-9a-f]* [0-9a-f]* [0-9a-f]* [0-9a-f]* *\([A-Z]*\).*/\1 \2/p')
  [ "${type:-}" = PROGBITS ] && [ "${flags:-}" = A ] ||
    problems+=("section .rodata.glyphgridFont is '${type:-none} ${flags:-}', not 'PROGBITS A'")
  # Value (hexadecimal) and size (decimal, or hexadecimal with 0x when large) of a symbol.
  symbol() {
    local value size
    read -r value size < <(readelf -sW "$object" | awk -v name="$1" '$8 == name { print $2, $3 }') &&
      echo "$((16#$value)) $((size))"
  }
  read -r startValue startSize < <(symbol glyphgridFontStart) || true
  read -r endValue _ < <(symbol glyphgridFontEnd) || true
  [ "${startSize:-}" = "$fontSize" ] || problems+=("glyphgridFontStart's size is ${startSize:-missing}, not $fontSize")
  [ -n "${endValue:-}" ] && [ $((endValue - startValue)) = "$fontSize" ] ||
    problems+=("glyphgridFontEnd is not $fontSize bytes after glyphgridFontStart")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "$triplet: $fontSize bytes in .rodata.glyphgridFont"
  else
    for problem in "${problems[@]}"; do echo "$triplet: $problem"; done
    status=1
  fi
done
exit $status
