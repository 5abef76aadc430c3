#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten into build/web, installing what is
# missing first, and leaves the site in build/web/site: the page, glyphgrid.js, glyphgrid.wasm,
# the example lists, the manifest, its icons and the service worker. With --serve it then serves
# that folder alone on 127.0.0.1 (tools/webServer.py) and prints the address. --no-setup builds
# with what is installed and installs nothing (the browser tests build so).
#
#   tools/web.sh [--no-setup] [--serve [PORT]]     (PORT: 8000 unless given)
#
# GLYPHGRID_WEB_DIR names another build directory (the browser tests build their own), and
# GLYPHGRID_WERROR=ON makes every compiler warning an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

isSettingUp=true
if [ "${1:-}" = "--no-setup" ]; then
  isSettingUp=false
  shift
fi
isServing=false
port=8000
if [ "${1:-}" = "--serve" ]; then
  isServing=true
  port=${2:-8000}
elif [ $# -gt 0 ]; then
  echo "Usage: tools/web.sh [--no-setup] [--serve [PORT]]" >&2
  exit 2
fi

if $isSettingUp; then
  "$root/tools/setup.sh" web
fi
# NOTE: emscripten's tools load their JavaScript modules from Debian's node module directory,
# which a node from elsewhere (nodesource, nvm) does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

buildDir=${GLYPHGRID_WEB_DIR:-$root/build/web}
# The page is built for size (-Os; the pixel loops of core/draw.cpp keep -O3), since its
# download is its start: 12 KB less gzipped than -O3. Debian's hardening flags (stack
# protector, fortify, PIE, RELRO) are for native ELF programs; GLYPHGRID_WERROR=ON makes
# warnings errors, as the tests build it.
# NOTE: A package build exports the native compiler's flags (dpkg-buildflags' CFLAGS, LDFLAGS
# and the rest), which CMake would hand to emscripten: its stack protector then fails the link
# (__stack_chk_guard). The page is built with its own flags alone.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u OBJCFLAGS -u OBJCXXFLAGS -u FFLAGS -u FCFLAGS \
  emcmake cmake -S "$root" -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DGLYPHGRID_TESTS=OFF -DGLYPHGRID_HARDENING=OFF -DGLYPHGRID_WERROR="${GLYPHGRID_WERROR:-OFF}" \
  >/dev/null
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u OBJCFLAGS -u OBJCXXFLAGS -u FFLAGS -u FCFLAGS \
  cmake --build "$buildDir" --target glyphgrid-site

if ! $isServing; then
  echo "Built $buildDir/site/glyphgrid.html"
  exit 0
fi
exec python3 "$root/tools/webServer.py" "$buildDir/site" "$port"
