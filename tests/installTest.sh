#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands where, and that the manual
# page formats without a warning.
set -euo pipefail
buildDir=$1
sourceDir=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$buildDir" --prefix "$prefix" >/dev/null

status=0
for file in bin/glyphgrid bin/glyphgrid-plain share/man/man6/glyphgrid.6 \
            share/glyphgrid/animals.txt share/glyphgrid/fruits.txt; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
for program in glyphgrid glyphgrid-plain; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
done

warnings=$(groff -man -ww -z "$sourceDir/docs/glyphgrid.6" 2>&1)
[ -z "$warnings" ] || { echo "manual page warnings: $warnings"; status=1; }
exit $status
