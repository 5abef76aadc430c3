#!/usr/bin/env bash
# Builds the Debian package from this source tree in a fresh Debian 12 root, as the guide's
# "Installing" steps have it: the build dependencies installed by tools/setup.sh deb (nothing
# else), tools/deb.sh (dpkg-buildpackage -us -uc -b, with the unit and sheet tests) with no
# network, and apt-get install of the package it built. Given a source package (the .dsc that
# tools/release.sh makes, its files beside it), builds that instead, as a buildd does: apt-get
# build-dep on the .dsc, then dpkg-source -x and dpkg-buildpackage with no network. Then
# lintian on the packages (errors and warnings fail) and the package's autopkgtests in another
# fresh root (autopkgtest's chroot testbed). Needs root and the Debian mirror.
#   tests/debianBuildTest.sh BUILD_DIR [SOURCE.dsc]   (logs in BUILD_DIR/debianBuild/; the roots
#                                                     too after a failure)
set -euo pipefail
sourceDir=$(cd "$(dirname "$0")/.." && pwd)
buildDir=$(cd "$1" && pwd)
dsc=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}
work=$buildDir/debianBuild
rm -rf "$work"
mkdir -p "$work"
start=$SECONDS

# inRoot ROOT [--no-network] COMMAND...: COMMAND inside ROOT, with /proc mounted in a mount
# namespace of its own (and a network namespace with nothing in it when asked).
inRoot() {
  local root=$1 network=()
  shift
  if [ "$1" = --no-network ]; then
    network=(--net)
    shift
  fi
  unshare --mount --propagation private "${network[@]}" \
    sh -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"
}

buildRoot=$work/buildRoot
"$sourceDir/tests/support/debianRoot.sh" "$buildRoot"
echo "fresh root: $((SECONDS - start)) s"

jobs=$(nproc)
if [ -z "$dsc" ]; then
  # The source as a checkout holds it.
  "$sourceDir/tools/sourceTree.sh" "$buildRoot/src/glyphgrid"
  inRoot "$buildRoot" sh -c 'apt-get update -qq && cd /src/glyphgrid && tools/setup.sh deb' \
    >"$work/setup.log" 2>&1 || { tail -30 "$work/setup.log"; exit 1; }
  echo "build dependencies installed: $((SECONDS - start)) s"
  debDir=$buildRoot/src/glyphgrid/build/deb
  if ! inRoot "$buildRoot" --no-network sh -c \
      "cd /src/glyphgrid && DEB_BUILD_OPTIONS=parallel=$jobs tools/deb.sh"; then
    tail -60 "$debDir/build.log" 2>/dev/null
    exit 1
  fi
  cp "$debDir/build.log" "$work/build.log"
  sourceTree=$debDir/glyphgrid-$(dpkg-parsechangelog -l "$sourceDir/packaging/debian/changelog" -S Version | sed 's/-[^-]*$//')
else
  # The source package alone, with the files its .dsc names.
  debDir=$buildRoot/src
  mkdir -p "$debDir"
  cp "$dsc" "$debDir/"
  sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc" | while read -r file; do
    cp "$(dirname "$dsc")/$file" "$debDir/"
  done
  inRoot "$buildRoot" sh -c "apt-get update -qq && cd /src &&
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends ./${dsc##*/}" \
    >"$work/setup.log" 2>&1 || { tail -30 "$work/setup.log"; exit 1; }
  echo "build dependencies installed: $((SECONDS - start)) s"
  if ! inRoot "$buildRoot" --no-network sh -c "cd /src && dpkg-source -x ${dsc##*/} &&
      cd glyphgrid-*/ && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" \
      >"$work/build.log" 2>&1; then
    tail -60 "$work/build.log"
    exit 1
  fi
  sourceTree=$(echo "$debDir"/glyphgrid-*/)
  sourceTree=${sourceTree%/}
fi
echo "built without network: $((SECONDS - start)) s"
grep -E '^[0-9]+% tests passed' "$work/build.log"
version=$(dpkg-parsechangelog -l "$sourceTree/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
inRoot "$buildRoot" sh -c "cd ${debDir#"$buildRoot"} &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./glyphgrid_${version}_$arch.deb &&
  /usr/games/glyphgrid --version" >"$work/install.log" 2>&1 || { tail -20 "$work/install.log"; exit 1; }
echo "installed: $(tail -1 "$work/install.log"), $((SECONDS - start)) s"

status=0
# The same exception as the package check's (tests/packageTest.sh lintian).
report=$(lintian --pedantic "$debDir/glyphgrid_${version}_$arch.changes" ${dsc:+"$dsc"} 2>&1 |
  grep -v '^running with root privileges' |
  grep -vx 'W: glyphgrid-dbgsym: unknown-field Static-Built-Using' || true)
[ -z "$report" ] || echo "$report"
if grep -Eq '^(E|W):' <<<"$report"; then
  echo "lintian: errors or warnings (above)"
  status=1
fi

if command -v autopkgtest >/dev/null; then
  testRoot=$work/testRoot
  "$sourceDir/tests/support/debianRoot.sh" "$testRoot"
  # The testbed's apt must reach the mirror; its /proc and /dev/pts are mounted for the tests.
  if unshare --mount --propagation private sh -c '
      mount -t proc proc "$0/proc" && mount --bind /dev/pts "$0/dev/pts" &&
      exec autopkgtest --output-dir "$1/autopkgtest" "$2"/glyphgrid_*.deb "$3" -- chroot "$0"' \
      "$testRoot" "$work" "$debDir" "$sourceTree" \
      >"$work/autopkgtest.log" 2>&1; then
    cat "$work/autopkgtest/summary"
  else
    tail -40 "$work/autopkgtest.log"
    echo "autopkgtest failed: $work/autopkgtest.log"
    status=1
  fi
  echo "autopkgtests: $((SECONDS - start)) s"
else
  echo "no autopkgtest: the package's tests were not run"
  status=1
fi
# The roots take a gigabyte and more; after a failure they stay to be looked into.
if [ $status = 0 ]; then
  rm -rf "$buildRoot" "${testRoot:-}"
fi
exit $status
