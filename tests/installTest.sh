#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands where, that the manual page
# formats without a warning, and that the installed menu entry starts the installed game: on the
# bundled list without a file, on the file it is given otherwise. The prefix holds blanks,
# quotes and a dollar sign, which the entry's command must keep as they are.
set -euo pipefail
buildDir=$1
sourceDir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/my games \$HOME 'here'"
cmake --install "$buildDir" --prefix "$prefix" >/dev/null

status=0
fail() { echo "$*"; status=1; }
for file in bin/glyphgrid bin/glyphgrid-plain bin/glyphgrid-sheet share/man/man6/glyphgrid.6.gz \
            share/man/man6/glyphgrid-sheet.6.gz \
            share/man/man6/glyphgrid-plain.6.gz share/glyphgrid/animals.txt \
            share/glyphgrid/fruits.txt share/applications/org.glyphgrid.glyphgrid.desktop \
            share/metainfo/org.glyphgrid.glyphgrid.metainfo.xml \
            share/mime/packages/org.glyphgrid.glyphgrid.xml \
            share/icons/hicolor/scalable/apps/glyphgrid.svg; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
for program in glyphgrid glyphgrid-plain glyphgrid-sheet; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done
zcat "$prefix/share/man/man6/glyphgrid-plain.6.gz" | cmp -s - "$sourceDir/docs/glyphgrid.6" ||
  fail "glyphgrid-plain's manual page is not glyphgrid's"

warnings=$(groff -man -ww -z "$sourceDir/docs/glyphgrid.6" "$sourceDir/docs/glyphgrid-sheet.6" 2>&1)
[ -z "$warnings" ] || fail "manual page warnings: $warnings"

# The installed sheet program draws the installed list.
"$prefix/bin/glyphgrid-sheet" --puzzle 1 --output "$prefix/sheet.pdf" \
  "$prefix/share/glyphgrid/animals.txt" >/dev/null || fail "the installed glyphgrid-sheet failed"
[ -s "$prefix/sheet.pdf" ] || fail "the installed glyphgrid-sheet wrote no sheet"

# The entry's command, without a display: the game reads and places its words, then reports
# that no window could open; a file it cannot open is named in the message as it was given.
entry=$prefix/share/applications/org.glyphgrid.glyphgrid.desktop
runEntry() {
  local argv
  mapfile -d '' argv < <(python3 "$sourceDir/tests/support/desktopExec.py" "$entry" "$@")
  [ ${#argv[@]} -gt 0 ] || { echo "no command in $entry"; return 1; }
  env -u DISPLAY -u WAYLAND_DISPLAY "${argv[@]}" 2>&1 || true
}
expectEntry() {
  local expected=$1
  shift
  local got
  got=$(runEntry "$@")
  [ "$got" = "$expected" ] || fail "menu entry $*: expected '$expected', got '$got'"
}
expectEntry "Could not open the game window ..."
# The menu's start is the program itself with --menu, which plays the bundled list and asks for
# the message box (tests/messageBoxWindowTest.cpp shows it).
command=$(python3 "$sourceDir/tests/support/desktopExec.py" "$entry" | tr '\0' '|')
[ "$command" = "$prefix/bin/glyphgrid|--menu|" ] || fail "the menu entry runs '$command'"
# An action for each bundled list, each playing its list.
actions=$(python3 "$sourceDir/tests/support/desktopExec.py" "$entry" --actions | tr '\n' ' ')
expectedActions=$(for list in "$sourceDir"/examples/*.txt; do
  printf 'play-%s ' "$(basename "$list" .txt)"; done)
[ "$actions" = "$expectedActions" ] || fail "menu entry actions: '$actions', not '$expectedActions'"
for list in "$sourceDir"/examples/*.txt; do
  name=$(basename "$list" .txt)
  command=$(python3 "$sourceDir/tests/support/desktopExec.py" "$entry" --action "play-$name" |
    tr '\0' '|')
  [ "$command" = "$prefix/bin/glyphgrid|--menu|$prefix/share/glyphgrid/$name.txt|" ] ||
    fail "action play-$name runs '$command'"
  expectEntry "Could not open the game window ..." --action "play-$name"
done
strange="$prefix/a word list, \$HOME's \"words\".txt"
expectEntry "Could not open file $strange for reading ..." "$strange"
printf 'cat\nabcdefghijklmnopqrstuvwxyz\n' > "$prefix/unplaceable.txt"
expectEntry "konnte nicht alle Wörter platzieren 1 von 2 
This word is longer than the grid's 20 letters: ABCDEFGHIJKLMNOPQRSTUVWXYZ (26); shorten or remove it" "$prefix/unplaceable.txt"
exit $status
