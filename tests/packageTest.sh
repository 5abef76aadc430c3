#!/usr/bin/env bash
# Checks of the Debian package. "build" makes it with CPack into WORK and unpacks it there; the
# other checks look at that package.
#   packageTest.sh build|contents|lintian|hardening|desktopEntry|metainfo BUILD_DIR WORK
set -euo pipefail
check=$1
buildDir=$2
work=$3
deb=$work/glyphgrid_1.0.0_amd64.deb
root=$work/root

case "$check" in
build)
  rm -rf "$work"
  cpack -G DEB --config "$buildDir/CPackConfig.cmake" -B "$work" >"$work.log" 2>&1 ||
    { cat "$work.log"; exit 1; }
  [ -f "$deb" ] || { echo "no $deb"; ls "$work"; exit 1; }
  dpkg-deb -x "$deb" "$root"
  ;;

contents)
  status=0
  fail() { echo "$*"; status=1; }
  # Every file with its mode and owner; directories are all drwxr-xr-x root/root. The word
  # lists are those of examples/.
  bundledLists=()
  for list in "$(dirname "$0")"/../examples/*.txt; do
    bundledLists+=("-rw-r--r-- root/root ./usr/share/games/glyphgrid/$(basename "$list")")
  done
  expected=(
    "-rwxr-xr-x root/root ./usr/games/glyphgrid"
    "-rwxr-xr-x root/root ./usr/games/glyphgrid-plain"
    "-rwxr-xr-x root/root ./usr/games/glyphgrid-sheet"
    "-rw-r--r-- root/root ./usr/share/applications/glyphgrid.desktop"
    "-rw-r--r-- root/root ./usr/share/doc/glyphgrid/changelog.gz"
    "-rw-r--r-- root/root ./usr/share/doc/glyphgrid/copyright"
    "${bundledLists[@]}"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/glyphgrid.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/glyphgrid.svg"
    "lrwxrwxrwx root/root ./usr/share/man/man6/glyphgrid-plain.6.gz -> glyphgrid.6.gz"
    "-rw-r--r-- root/root ./usr/share/man/man6/glyphgrid-sheet.6.gz"
    "-rw-r--r-- root/root ./usr/share/man/man6/glyphgrid.6.gz"
    "-rw-r--r-- root/root ./usr/share/metainfo/org.glyphgrid.glyphgrid.metainfo.xml"
  )
  listing=$(dpkg-deb -c "$deb" | awk '{ line = $1 " " $2 " " $6; if ($7 == "->") line = line " -> " $8; print line }')
  files=$(grep -v '^d' <<<"$listing" || true)
  if [ "$files" != "$(printf '%s\n' "${expected[@]}")" ]; then
    fail "package files differ from the expected ones:"
    diff <(printf '%s\n' "${expected[@]}") - <<<"$files" || true
  fi
  badDirs=$(grep '^d' <<<"$listing" | grep -v '^drwxr-xr-x root/root ' || true)
  [ -z "$badDirs" ] || fail "directories with other modes or owners: $badDirs"

  # The icons are PNGs of their size, drawn from the SVG.
  for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/glyphgrid.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
  done

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = glyphgrid ] || fail "Package: $(field Package)"
  [ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
  [ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
  [ "$(field Section)" = games ] || fail "Section: $(field Section)"
  # Worked out from the programs by dpkg-shlibdeps, with versions.
  for library in libc6 libsdl2-2.0-0 libstdc++6 libcairo2; do
    grep -Eq "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$(field Depends)" ||
      fail "Depends lacks $library: $(field Depends)"
  done
  # The game rasterises its glyphs itself (stb_truetype, built in); only the sheet's cairo uses
  # FreeType.
  ! grep -Eq "libsdl2-ttf|libharfbuzz" <<<"$(field Depends)" ||
    fail "Depends names a font library: $(field Depends)"
  for program in glyphgrid glyphgrid-plain; do
    fontLibraries=$(objdump -p "$root/usr/games/$program" | grep -E 'NEEDED +lib(freetype|harfbuzz|SDL2_ttf|cairo)' || true)
    [ -z "$fontLibraries" ] || fail "$program links a font library: $fontLibraries"
  done
  "$root/usr/games/glyphgrid-sheet" --version | grep -qx "glyphgrid-sheet 1.0.0" || fail "--version of the packaged sheet program"
  "$root/usr/games/glyphgrid" --version | grep -qx "glyphgrid 1.0.0" || fail "--version of the packaged program"
  exit $status
  ;;

lintian)
  # Errors fail; warnings and notes are shown.
  report=$(lintian --info --display-info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$report" ] || echo "$report"
  ! grep -q '^E:' <<<"$report"
  ;;

hardening)
  # Control-flow protection is left out: no Debian 12 binary has it.
  hardening-check --nocfprotection "$root/usr/games/glyphgrid" "$root/usr/games/glyphgrid-plain" \
    "$root/usr/games/glyphgrid-sheet"
  ;;

desktopEntry)
  desktop-file-validate "$root/usr/share/applications/glyphgrid.desktop"
  ;;

metainfo)
  appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
  ;;

*)
  echo "unknown check: $check" >&2
  exit 2
  ;;
esac
