#!/usr/bin/env bash
# The installed menu entry started by the launchers desktops use, under the caller's X display
# (withXvfb.sh): dex, gio launch and gtk-launch each start the installed game through the
# entry's Exec line, as the game itself expects it (--menu, and the file when one is opened),
# and the window opens; Escape then ends the game. The prefix holds a blank, which the entry's
# command must keep. Exits 77 (skipped) when a launcher is missing.
#   tests/launcherTest.sh BUILD_DIR
set -euo pipefail
buildDir=$1
for tool in dex gio gtk-launch xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/my games"
cmake --install "$buildDir" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/org.glyphgrid.glyphgrid.desktop
words="$scratch/my list.words"
printf 'cat\ndog\n' >"$words"
# gtk-launch finds the entry by its ID in the data folders.
export XDG_DATA_DIRS="$prefix/share:/usr/share"

status=0
# launch NAME EXPECTED COMMAND...: COMMAND must start the game as EXPECTED (its arguments after
# the program, each followed by "|") and open its window, which Escape then closes.
launch() {
  local name=$1 expected=$2
  shift 2
  "$@" >"$scratch/$name.log" 2>&1 || { echo "$name: the launcher failed:"; cat "$scratch/$name.log"; status=1; return; }
  local window
  window=$(timeout 30 xdotool search --sync --name '^Glyphgrid$' | head -n 1) || true
  if [ -z "$window" ]; then
    echo "$name: no window within 30 s"; cat "$scratch/$name.log"; status=1
    return
  fi
  local pid command
  pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
  command=$(tr '\0' '|' <"/proc/$pid/cmdline")
  if [ "$command" = "$prefix/bin/glyphgrid|$expected" ]; then
    echo "$name: the window opened, the game runs as the entry says"
  else
    echo "$name: the game runs as '$command', not '$prefix/bin/glyphgrid|$expected'"; status=1
  fi
  xdotool windowfocus --sync "$window" key Escape
  for _ in $(seq 100); do
    [ -e "/proc/$pid" ] || return 0
    sleep 0.1
  done
  echo "$name: the game did not end on Escape"; status=1
  kill "$pid" 2>/dev/null || true
}
launch dex "--menu|" dex "$entry"
launch gio "--menu|" gio launch "$entry"
launch gioWithFile "--menu|$words|" gio launch "$entry" "$words"
launch gtkLaunch "--menu|" gtk-launch org.glyphgrid.glyphgrid
launch gtkLaunchWithFile "--menu|$words|" gtk-launch org.glyphgrid.glyphgrid "$words"
exit $status
