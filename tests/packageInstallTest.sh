#!/usr/bin/env bash
# Installs the Debian package as a player would, into a fresh Debian 12 root made by
# debootstrap (tests/support/debianRoot.sh), and starts the game from there through the menu
# entry's command, under a private Xvfb: from the menu it plays the bundled list, opened on a
# file it plays that file. Needs root (debootstrap, chroot, a private mount namespace) and the
# Debian mirror.
#   tests/packageInstallTest.sh BUILD_DIR      (mirror: GLYPHGRID_DEBIAN_MIRROR)
# The package, the root and the screenshots stay in BUILD_DIR/packageInstall/.
set -euo pipefail
sourceDir=$(cd "$(dirname "$0")/.." && pwd)
buildDir=$(cd "$1" && pwd)
work=$buildDir/packageInstall
root=$work/root

start=$SECONDS
rm -rf "$work"
mkdir -p "$work"
deb=$(DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" "$sourceDir/tools/deb.sh" "$work/deb" |
  grep '/glyphgrid_[^/]*\.deb$')
echo "package built: $((SECONDS - start)) s"
"$sourceDir/tests/support/debianRoot.sh" "$root"
echo "fresh root: $((SECONDS - start)) s"

# Runs a command inside the root, with /proc mounted in a mount namespace of its own.
inRoot() {
  unshare --mount --propagation private sh -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' \
    "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 \
    ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
export -f inRoot
export root

cp "$deb" "$root/tmp/"
inRoot sh -c "cd /tmp && apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./${deb##*/}" \
  >"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; exit 1; }
echo "package installed: $((SECONDS - start)) s"
inRoot /usr/games/glyphgrid --version

cp "$sourceDir/examples/fruits.txt" "$root/tmp/my fruits.txt"
export work sourceDir
"$sourceDir/tests/support/withXvfb.sh" bash -euo pipefail -c '
status=0
# playEntry NAME EXPECTED_WORD_FILE [FILE]: starts the entry'"'"'s command in the root and checks
# that its window opens, with the game reading EXPECTED_WORD_FILE.
playEntry() {
  local name=$1 expected=$2
  shift 2
  local argv
  mapfile -d "" argv < <(python3 "$sourceDir/tests/support/desktopExec.py" \
    "$root/usr/share/applications/org.glyphgrid.glyphgrid.desktop" "$@")
  inRoot "${argv[@]}" >"$work/$name.log" 2>&1 &
  local launcher=$!
  local window
  window=$(timeout 60 xdotool search --sync --name "^Glyphgrid\$" | head -1) || true
  if [ -z "$window" ]; then
    echo "$name: no window within 60 s"; cat "$work/$name.log"; status=1
    kill "$launcher" 2>/dev/null || true
    return
  fi
  local pid
  pid=$(xprop -id "$window" _NET_WM_PID | sed -n "s/.* = //p")
  local command
  command=$(tr "\0" "|" <"/proc/$pid/cmdline")
  # Started as the menu starts it, a message before the window would show in a box too.
  if [ "$command" = "/usr/games/glyphgrid|--menu|$expected" ]; then
    echo "$name: the window opened on ${expected%|}"
  else
    echo "$name: the game runs as $command, expected --menu ${expected%|}"; status=1
  fi
  sleep 1  # let the first frame reach the screen
  import -window "$window" "$work/$name.png"
  kill -TERM "$pid"
  local ended=0
  wait "$launcher" || ended=$?
  [ "$ended" = 143 ] || { echo "$name: ended with status $ended, not by the signal"; status=1; }
  # The next game must not find this window.
  for _ in $(seq 200); do
    xdotool search --name "^Glyphgrid\$" >/dev/null || return 0
    sleep 0.1
  done
  echo "$name: the window stayed after the game ended"; status=1
}
# EXPECTED is what follows --menu on the game'"'"'s command line, each argument ending in "|".
playEntry menu ""  # the bundled list
playEntry openWith "/tmp/my fruits.txt|" "/tmp/my fruits.txt"
playEntry fruitsAction "/usr/share/games/glyphgrid/fruits.txt|" --action play-fruits
exit $status
'
echo "install test: $((SECONDS - start)) s"
