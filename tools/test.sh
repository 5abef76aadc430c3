#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the whole suite again with the
# address and undefined sanitizers; builds the other build types; when GLYPHGRID_INSTALL_TEST=1,
# installs the Debian package into a fresh Debian 12 root and starts the game from there; and
# when GLYPHGRID_DEB_TEST=1, builds the source package in a fresh Debian 12 root with only its
# build dependencies and no network, checks it with lintian and runs its autopkgtests. Exits
# non-zero on any failure. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/setup.sh test
jobs=$(nproc)

runSuite() {
  local buildDir=$1
  shift
  cmake -S . -B "$buildDir" -G Ninja "$@"
  cmake --build "$buildDir" -j "$jobs"
  ctest --test-dir "$buildDir" --output-on-failure -j "$jobs"
}

echo "==== Normal build"
runSuite build/test -DGLYPHGRID_WERROR=ON

echo "==== Address and undefined sanitizers"
# SDL's libdbus keeps a little memory until exit on purpose; nothing of ours is suppressed.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
runSuite build/sanitize -DGLYPHGRID_SANITIZE=ON

# The normal build is RelWithDebInfo; the others build everything, tests included, unrun.
for type in Release Debug MinSizeRel; do
  echo "==== $type build"
  cmake -S . -B "build/$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DGLYPHGRID_WERROR=ON >/dev/null
  cmake --build "build/$type" -j "$jobs"
done

# i386 on this amd64 machine (multiarch, run natively): the package built for i386, whose build
# runs the unit and sheet tests there, the golden grids and the recorded frames among them:
# x87's doubles round otherwise than amd64's.
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  echo "==== The i386 package and its tests"
  DEB_BUILD_OPTIONS="parallel=$jobs" tools/deb.sh build/deb-i386 -a i386
  grep -E '^[0-9]+% tests passed' build/deb-i386/build.log
fi

# The fresh roots of this run share one debootstrap, made by the first.
export GLYPHGRID_DEBIAN_ROOT_CACHE=$root/build/test/debianRoot.tar
rm -f "$GLYPHGRID_DEBIAN_ROOT_CACHE"
if [ "${GLYPHGRID_INSTALL_TEST:-0}" = 1 ]; then
  echo "==== The package installed into a fresh Debian 12 root"
  tests/packageInstallTest.sh build/test
fi
if [ "${GLYPHGRID_DEB_TEST:-0}" = 1 ]; then
  echo "==== The source package built in a fresh Debian 12 root"
  tests/debianBuildTest.sh build/test
fi
rm -f "$GLYPHGRID_DEBIAN_ROOT_CACHE"

echo "==== Fuzzing the reader with both grid builders"
fuzz/run.sh "${GLYPHGRID_FUZZ_SECONDS:-60}"

echo "==== All suites passed"
