#!/usr/bin/env bash
# Builds the Debian packages from this source tree with the source package in packaging/debian:
# the tree is copied into WORK/glyphgrid-VERSION (tools/sourceTree.sh: no build folders, and in
# a git checkout only what git knows or would add), debian/ is put in place, and
# dpkg-buildpackage -us -uc -b builds the binary packages into WORK. It installs nothing:
# tools/setup.sh deb installs the build dependencies (tools/setup.sh i386 those of an i386 build).
#   tools/deb.sh [WORK] [dpkg-buildpackage options...]     (WORK: build/deb)
#   tools/deb.sh build/deb-i386 -a i386                    (i386 on amd64: its tests run natively)
# DEB_BUILD_OPTIONS is passed on (nocheck skips the tests, parallel=N builds on N cores; the
# default here is parallel=$(nproc)). Prints the path of each package built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$root/build/deb}
[ $# -eq 0 ] || shift
mkdir -p "$work"
work=$(cd "$work" && pwd)

version=$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)
upstream=${version%-*}
tree=$work/glyphgrid-$upstream
rm -rf "$tree"
mkdir -p "$tree"
"$root/tools/sourceTree.sh" "$tree"
rm -rf "$tree/debian"
cp -R "$root/packaging/debian" "$tree/debian"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
(cd "$tree" && dpkg-buildpackage -us -uc -b "$@") >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "dpkg-buildpackage failed: $work/build.log" >&2; exit 1; }
# The host architecture as dpkg-buildpackage took it from -a ARCH (or --host-arch ARCH).
hostArch=()
while [ $# -gt 0 ]; do
  case "$1" in
  -a?*) hostArch=(-a "${1#-a}") ;;
  -a | --host-arch) [ $# -lt 2 ] || hostArch=(-a "$2") ;;
  --host-arch=*) hostArch=(-a "${1#--host-arch=}") ;;
  esac
  shift
done
arch=$(dpkg-architecture "${hostArch[@]}" -qDEB_HOST_ARCH 2>/dev/null)
ls "$work"/*_"${version}"_"$arch".deb
