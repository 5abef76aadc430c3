#!/usr/bin/env bash
# Runs a command under valgrind's memcheck and fails when valgrind reports an error or a
# definite leak, or when the command ends with another status than the expected one.
# Usage: valgrind.sh [--no-display] EXPECTED_STATUS COMMAND [ARGUMENTS...]
set -uo pipefail

if [ "${1:-}" = "--no-display" ]; then
  unset DISPLAY WAYLAND_DISPLAY
  shift
fi
expected=$1
shift

valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --track-origins=yes --quiet "$@"
status=$?
if [ "$status" -eq 99 ]; then
  echo "valgrind reported errors (above)" >&2
  exit 1
fi
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected" >&2
  exit 1
fi
echo "valgrind: no errors, no definite leaks; exit status $status"
