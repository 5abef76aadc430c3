#!/usr/bin/env bash
# Runs a test's command when every tool it needs is there, else says which is missing and exits
# 77, which CTest counts as skipped. A tool is a program on PATH, module:NAME for a Python
# module that Debian's /usr/bin/python3 imports (a python3 earlier on PATH may lack Debian's), or
# file:PATH for a file that something other than apt installs (npm's packages in node_modules/).
#   requireTools.sh TOOL... -- COMMAND [ARGUMENTS...]
set -euo pipefail
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
  module:*)
    /usr/bin/python3 -c "import ${1#module:}" 2>/dev/null || { echo "SKIPPED: no Python module ${1#module:}"; exit 77; }
    ;;
  file:*)
    [ -e "${1#file:}" ] || { echo "SKIPPED: no ${1#file:}"; exit 77; }
    ;;
  *)
    command -v "$1" >/dev/null || { echo "SKIPPED: no $1"; exit 77; }
    ;;
  esac
  shift
done
[ $# -gt 1 ] || { echo "usage: requireTools.sh TOOL... -- COMMAND [ARGUMENTS...]" >&2; exit 2; }
shift
exec "$@"
