#!/usr/bin/env bash
# Checks of the Debian package. "build" makes it from the source package (tools/deb.sh, tests
# skipped: the suite runs them) into WORK and unpacks it there; "reproducible" builds it again
# from another folder, under umask 077 and at another time, and compares the packages byte for
# byte; the other checks look at the package of "build". Exits 77 (skipped) when the packaging
# tools are missing.
#   packageTest.sh build|reproducible|contents|lintian|hardening|desktopEntry|metainfo SOURCE_DIR WORK
set -euo pipefail
check=$1
sourceDir=$2
work=$3
root=$work/root

tools=(dpkg-buildpackage dh)
case "$check" in
lintian) tools+=(lintian) ;;
hardening) tools+=(hardening-check) ;;
desktopEntry) tools+=(desktop-file-validate) ;;
metainfo) tools+=(appstreamcli) ;;
esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done

version=$(dpkg-parsechangelog -l "$sourceDir/packaging/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$work/glyphgrid_${version}_$arch.deb
# The source package builds on at most 4 cores here, beside the rest of the suite.
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
buildOptions="nocheck parallel=$jobs"

case "$check" in
build)
  rm -rf "$work"
  DEB_BUILD_OPTIONS=$buildOptions "$sourceDir/tools/deb.sh" "$work"
  dpkg-deb -x "$deb" "$root"
  ;;

reproducible)
  again=$work/again/in-another-folder
  rm -rf "$work/again"
  mkdir -p "$again"
  (umask 077 && DEB_BUILD_OPTIONS=$buildOptions "$sourceDir/tools/deb.sh" "$again") >/dev/null
  status=0
  for package in glyphgrid glyphgrid-dbgsym; do
    name=${package}_${version}_$arch.deb
    if cmp -s "$work/$name" "$again/$name"; then
      echo "$name: the same $(stat -c %s "$work/$name") bytes from both builds"
    else
      echo "$name differs between the two builds:"
      if command -v diffoscope >/dev/null; then
        diffoscope --text - "$work/$name" "$again/$name" | head -100 || true
      else
        cmp "$work/$name" "$again/$name" || true
      fi
      status=1
    fi
  done
  exit $status
  ;;

contents)
  status=0
  fail() { echo "$*"; status=1; }
  # Every file with its mode and owner; directories are all drwxr-xr-x root/root.
  expected=(
    "-rwxr-xr-x root/root ./usr/games/glyphgrid"
    "-rwxr-xr-x root/root ./usr/games/glyphgrid-plain"
    "-rwxr-xr-x root/root ./usr/games/glyphgrid-sheet"
    "-rw-r--r-- root/root ./usr/share/applications/org.glyphgrid.glyphgrid.desktop"
    "-rw-r--r-- root/root ./usr/share/doc/glyphgrid/changelog.Debian.gz"
    "-rw-r--r-- root/root ./usr/share/doc/glyphgrid/changelog.gz"
    "-rw-r--r-- root/root ./usr/share/doc/glyphgrid/copyright"
  )
  for list in "$sourceDir"/examples/*.txt; do
    expected+=("-rw-r--r-- root/root ./usr/share/games/glyphgrid/${list##*/}")
  done
  expected+=(
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/glyphgrid.svg"
    "-rw-r--r-- root/root ./usr/share/lintian/overrides/glyphgrid"
    "-rw-r--r-- root/root ./usr/share/man/man6/glyphgrid-sheet.6.gz"
    "-rw-r--r-- root/root ./usr/share/man/man6/glyphgrid.6.gz"
    "-rw-r--r-- root/root ./usr/share/metainfo/org.glyphgrid.glyphgrid.metainfo.xml"
    "-rw-r--r-- root/root ./usr/share/mime/packages/org.glyphgrid.glyphgrid.xml"
    "lrwxrwxrwx root/root ./usr/share/man/man6/glyphgrid-plain.6.gz -> glyphgrid.6.gz"
  )
  listing=$(dpkg-deb -c "$deb" | awk '{ line = $1 " " $2 " " $6; if ($7 == "->") line = line " -> " $8; print line }')
  files=$(grep -v '^d' <<<"$listing" || true)
  if [ "$files" != "$(printf '%s\n' "${expected[@]}")" ]; then
    fail "package files differ from the expected ones:"
    diff <(printf '%s\n' "${expected[@]}") - <<<"$files" || true
  fi
  badDirs=$(grep '^d' <<<"$listing" | grep -v '^drwxr-xr-x root/root ' || true)
  [ -z "$badDirs" ] || fail "directories with other modes or owners: $badDirs"
  # The upstream changelog is the project's NEWS.
  zcat "$root/usr/share/doc/glyphgrid/changelog.gz" | cmp -s - "$sourceDir/NEWS" ||
    fail "changelog.gz is not NEWS"

  # The icons are PNGs of their size, drawn from the SVG.
  for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/glyphgrid.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
  done

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = glyphgrid ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
  [ "$(field Section)" = games ] || fail "Section: $(field Section)"
  # Worked out from the programs by dpkg-shlibdeps, with versions.
  for library in libc6 libsdl2-2.0-0 libstdc++6 libcairo2; do
    grep -Eq "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$(field Depends)" ||
      fail "Depends lacks $library: $(field Depends)"
  done
  # What is compiled in: the font and the TrueType reader, by their source packages.
  for source in fonts-dejavu libstb; do
    grep -Eq "(^|, )$source \(= [^)]+\)" <<<"$(field Static-Built-Using)" ||
      fail "Static-Built-Using lacks $source: $(field Static-Built-Using)"
  done
  # The game rasterises its glyphs itself (stb_truetype, built in); only the sheet's cairo uses
  # FreeType.
  ! grep -Eq "libsdl2-ttf|libharfbuzz" <<<"$(field Depends)" ||
    fail "Depends names a font library: $(field Depends)"
  for program in glyphgrid glyphgrid-plain; do
    fontLibraries=$(objdump -p "$root/usr/games/$program" | grep -E 'NEEDED +lib(freetype|harfbuzz|SDL2_ttf|cairo)' || true)
    [ -z "$fontLibraries" ] || fail "$program links a font library: $fontLibraries"
  done
  "$root/usr/games/glyphgrid-sheet" --version | grep -qx "glyphgrid-sheet ${version%-*}" || fail "--version of the packaged sheet program"
  "$root/usr/games/glyphgrid" --version | grep -qx "glyphgrid ${version%-*}" || fail "--version of the packaged program"
  exit $status
  ;;

lintian)
  # Every package of the build: errors and warnings fail, the rest is shown.
  # NOTE: debhelper 13.11 copies Static-Built-Using into the debug symbols' package, which
  # Debian 12's lintian does not know (the game's own package overrides it, see
  # debian/glyphgrid.lintian-overrides); later debhelper drops the field there.
  report=$(lintian --pedantic "$work/glyphgrid_${version}_$arch.changes" 2>&1 |
    grep -v '^running with root privileges' |
    grep -vx 'W: glyphgrid-dbgsym: unknown-field Static-Built-Using' || true)
  [ -z "$report" ] || echo "$report"
  ! grep -Eq '^(E|W):' <<<"$report"
  ;;

hardening)
  # Control-flow protection is left out: no Debian 12 binary has it.
  hardening-check --nocfprotection "$root/usr/games/glyphgrid" "$root/usr/games/glyphgrid-plain" \
    "$root/usr/games/glyphgrid-sheet"
  ;;

desktopEntry)
  desktop-file-validate "$root/usr/share/applications/org.glyphgrid.glyphgrid.desktop"
  ;;

metainfo)
  appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
  ;;

*)
  echo "unknown check: $check" >&2
  exit 2
  ;;
esac
