#!/usr/bin/env bash
# Installs the Debian packages that one use of Glyphgrid needs, skipping those already there.
# Safe to run again.
# Usage: tools/setup.sh [play|sheet|screenshot|web|test|bench|deb|package|pagecheck|i386]... (default: play)
#   play        build and play the game
#   sheet       build glyphgrid-sheet, the printable puzzle sheets (includes play)
#   screenshot  take a screenshot of a game under a private X server (includes play)
#   web         build the game for the browser with emscripten (includes play)
#   test        build and run every test, the browser's too (includes all of the above and package)
#   bench       build and run the benchmarks, minisat for the placement's exact verdicts (includes play)
#   deb         build the Debian package (tools/deb.sh): its build dependencies alone
#   package     build the Debian package and check it (includes deb)
#   i386        build the Debian package for i386 on amd64 (tools/deb.sh WORK -a i386): the
#               i386 architecture added to dpkg, the cross compiler and the i386 build
#               dependencies (test includes it)
#   pagecheck   check the page in Chromium: also axe-core and Lighthouse, pinned in
#               package-lock.json, from npm into node_modules/ (test includes it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Each use's packages, beyond those of the uses it includes.
playPackages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libstb-dev fonts-dejavu-core
  libx11-dev libwayland-dev
)
sheetPackages=(
  libcairo2-dev libfreetype-dev
)
screenshotPackages=(
  xvfb xfonts-base xdotool x11-utils imagemagick
)
webPackages=(
  emscripten python3 librsvg2-bin fonttools
)
testPackages=(
  chromium chromium-driver python3-selenium
  libx11-dev libxtst-dev
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev valgrind
  binutils-arm-linux-gnueabihf binutils-aarch64-linux-gnu binutils-i686-linux-gnu
  dex libglib2.0-bin libgtk-3-bin
  util-linux groff-base poppler-utils
  openbox x11-xserver-utils x11-xkb-utils weston libgl1-mesa-dri libegl-mesa0
)
benchPackages=(
  libx11-dev libxtst-dev libbenchmark-dev minisat
  xvfb xfonts-base xdotool x11-utils
)
pagecheckPackages=(
  chromium chromium-driver python3-selenium
)
packagePackages=(
  file python3
  lintian devscripts desktop-file-utils appstream
  debootstrap diffoscope-minimal autopkgtest
)
# The source package's build dependencies as packaging/debian/control names them, without
# versions, build profiles and :native (the first of alternatives); debhelper-compat is
# debhelper's.
debPackages=(build-essential dpkg-dev)
mapfile -t -O "${#debPackages[@]}" debPackages < <(
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' "$root/packaging/debian/control" |
    tr ',' '\n' | sed 's/|.*//; s/([^)]*)//g; s/<[^>]*>//g; s/[[:space:]]//g; s/:native$//; /^$/d; s/^debhelper-compat$/debhelper/')

[ $# -gt 0 ] || set -- play
packages=()
isCheckingPage=false
isBuildingI386=false
for use in "$@"; do
  # Every use but deb plays too; deb is the source package's build dependencies alone.
  [ "$use" = deb ] || packages+=("${playPackages[@]}")
  case "$use" in
  play) ;;
  pagecheck) isCheckingPage=true; packages+=("${pagecheckPackages[@]}") ;;
  sheet) packages+=("${sheetPackages[@]}") ;;
  screenshot) packages+=("${screenshotPackages[@]}") ;;
  web) packages+=("${webPackages[@]}") ;;
  test) isCheckingPage=true; isBuildingI386=true; packages+=("${pagecheckPackages[@]}" "${sheetPackages[@]}" "${screenshotPackages[@]}" "${webPackages[@]}" "${testPackages[@]}" "${debPackages[@]}" "${packagePackages[@]}") ;;
  bench) packages+=("${benchPackages[@]}") ;;
  deb) packages+=("${debPackages[@]}") ;;
  package) packages+=("${debPackages[@]}" "${packagePackages[@]}") ;;
  i386) isBuildingI386=true; packages+=("${debPackages[@]}") ;;
  *)
    echo "Usage: tools/setup.sh [play|sheet|screenshot|web|test|bench|deb|package|pagecheck|i386]..." >&2
    exit 2
    ;;
  esac
done

# npm comes with Debian's npm package, unless a node of its own brought it already.
if $isCheckingPage && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
# Installed for this machine's architecture (or for all): an i386 copy alone does not count.
nativeArch=$(dpkg --print-architecture)
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Architecture} ${Status}\n' "$package" 2>/dev/null |
    grep -Eqx "($nativeArch|all) install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  # A package named by two uses is installed once.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=3 install -y -qq --no-install-recommends "${missing[@]}"
fi

# An i386 package build on amd64 (multiarch): the control file's build dependencies for the
# host i386, as apt resolves them (libraries :i386, tools native), and the cross compiler.
if $isBuildingI386 && [ "$(dpkg --print-architecture)" = amd64 ] &&
    ! dpkg-checkbuilddeps -a i386 "$root/packaging/debian/control" 2>/dev/null; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing the i386 build dependencies"
  dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  controlDir=$(mktemp -d)
  mkdir "$controlDir/debian"
  cp "$root/packaging/debian/control" "$root/packaging/debian/changelog" "$controlDir/debian/"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=3 install -y -qq \
    --no-install-recommends crossbuild-essential-i386
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=3 build-dep -y -qq \
    --no-install-recommends -a i386 "$controlDir"
  rm -rf "$controlDir"
fi

# The page's checkers, exactly as package-lock.json pins them (checked against its hashes),
# installed again only when the lock changed since.
if $isCheckingPage; then
  root=$(cd "$(dirname "$0")/.." && pwd)
  installed="$root/node_modules/.package-lock.json"
  if [ ! -f "$installed" ] || [ "$root/package-lock.json" -nt "$installed" ]; then
    echo "Installing the page's checkers from npm (package-lock.json)"
    (cd "$root" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  fi
fi
