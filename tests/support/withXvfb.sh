#!/usr/bin/env bash
# Runs a command under a private Xvfb and ends the server (and the window manager) afterwards.
# The screen is shaped like a real desktop through the environment:
#   GLYPHGRID_XVFB_SCREEN  WIDTHxHEIGHTxDEPTH            (default 1280x1600x24)
#   GLYPHGRID_XVFB_WM      openbox: run that window manager on it  (default: none)
#   GLYPHGRID_XVFB_DPI     a number: set the X resource Xft.dpi    (default: unset)
#   GLYPHGRID_XVFB_WESTON  WIDTHxHEIGHT: run weston nested on it, with an output of that size,
#                          and the command as its Wayland client (WAYLAND_DISPLAY and a
#                          private XDG_RUNTIME_DIR set; DISPLAY stays; its pid in
#                          GLYPHGRID_XVFB_WESTON_PID)  (default: none)
set -euo pipefail

screen=${GLYPHGRID_XVFB_SCREEN:-1280x1600x24}
windowManager=${GLYPHGRID_XVFB_WM:-}
dpi=${GLYPHGRID_XVFB_DPI:-}
weston=${GLYPHGRID_XVFB_WESTON:-}

# Without the servers and tools that the tests drive, a test is skipped (77), not failed.
required=(Xvfb xdotool xprop)
[ -z "$windowManager" ] || required+=("$windowManager")
[ -z "$weston" ] || required+=(weston)
[ -z "$dpi" ] || required+=(xrdb)
for tool in "${required[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done

displayFile=$(mktemp)
Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$displayFile" 2>/dev/null &
serverPid=$!
managerPid=
westonPid=
runtimeDir=
cleanUp() {
  if [ -n "$westonPid" ]; then
    kill "$westonPid" 2>/dev/null || true
    wait "$westonPid" 2>/dev/null || true
  fi
  [ -z "$runtimeDir" ] || rm -rf "$runtimeDir"
  [ -z "$managerPid" ] || kill "$managerPid" 2>/dev/null || true
  kill "$serverPid" 2>/dev/null
  wait "$serverPid" 2>/dev/null
  rm -f "$displayFile"
}
trap cleanUp EXIT

for _ in $(seq 400); do  # up to 20 s on a loaded machine
  [ -s "$displayFile" ] && break
  sleep 0.05
done
[ -s "$displayFile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' < "$displayFile")"
export GLYPHGRID_XVFB_PID="$serverPid"

if [ -n "$dpi" ]; then
  echo "Xft.dpi: $dpi" | xrdb -merge
fi

case "$windowManager" in
"") ;;
openbox)
  openbox --sm-disable >/dev/null 2>&1 &
  managerPid=$!
  # A window manager announces itself on the root window once it manages the screen.
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "openbox did not start" >&2; exit 1; }
  ;;
*)
  echo "unknown window manager: $windowManager" >&2
  exit 2
  ;;
esac

if [ -n "$weston" ]; then
  # NOTE: a headless weston (no input seat) makes SDL 2.26 crash at start-up; its X11
  # back-end with pixman, nested in this Xvfb, gives the seat and needs no GPU.
  runtimeDir=$(mktemp -d)
  chmod 700 "$runtimeDir"
  XDG_RUNTIME_DIR=$runtimeDir weston --backend=x11-backend.so --use-pixman --socket=glyphgrid \
    --idle-time=0 --width="${weston%x*}" --height="${weston#*x}" >"$runtimeDir/weston.log" 2>&1 &
  westonPid=$!
  for _ in $(seq 400); do
    [ -S "$runtimeDir/glyphgrid" ] && break
    sleep 0.05
  done
  [ -S "$runtimeDir/glyphgrid" ] || { echo "weston did not start" >&2; cat "$runtimeDir/weston.log" >&2; exit 1; }
  export XDG_RUNTIME_DIR=$runtimeDir WAYLAND_DISPLAY=glyphgrid GLYPHGRID_XVFB_WESTON_PID=$westonPid
fi

"$@"
