#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the installed programs contain no
# code of the test library: none of the symbols it defines in namespace platform (the recording
# device, the test interface) is among the programs' symbols.
set -euo pipefail
buildDir=$1
testLibrary=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$buildDir" --prefix "$prefix" >/dev/null

# symbolsOf FILE: the names of what FILE defines itself (not the weak copies of inline code that
# every user of a header gets), demangled, one a line.
symbolsOf() {
  nm -C --defined-only "$1" | awk '$2 ~ /^[TtDdBbRr]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
    sort -u
}
testSymbols=$(symbolsOf "$testLibrary" | grep -F 'platform::')
[ -n "$testSymbols" ] || { echo "no symbols read from $testLibrary"; exit 1; }

status=0
for program in glyphgrid glyphgrid-plain; do
  programSymbols=$(symbolsOf "$prefix/bin/$program")
  # A program without symbols (stripped) would pass for nothing.
  grep -qx 'InitWindow' <<<"$programSymbols" || { echo "$program: no symbols to check"; status=1; continue; }
  found=$(comm -12 <(echo "$testSymbols") <(echo "$programSymbols"))
  if [ -n "$found" ]; then
    echo "$program contains test code:"
    echo "$found"
    status=1
  fi
done
exit $status
