#!/usr/bin/env bash
# Runs a command under a private Xvfb (screen 1280 x 1600) and ends the server afterwards.
set -euo pipefail

displayFile=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1600x24 -nolisten tcp -noreset 5>"$displayFile" 2>/dev/null &
serverPid=$!
trap 'kill "$serverPid" 2>/dev/null; wait "$serverPid" 2>/dev/null; rm -f "$displayFile"' EXIT

for _ in $(seq 400); do  # up to 20 s on a loaded machine
  [ -s "$displayFile" ] && break
  sleep 0.05
done
[ -s "$displayFile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' < "$displayFile")"
export GLYPHGRID_XVFB_PID="$serverPid"
"$@"
