#!/usr/bin/env bash
# tools/release.sh in a temporary clone of this checkout's HEAD: a release 9.9.9 whose NEWS
# entry is written, then the version written everywhere, NEWS, changelog and metainfo agreeing,
# the tarball holding the tagged tree, the 3.0 (quilt) source package and the tag; and the
# refusals: a NEWS that names another version, a metainfo release that is not NEWS's entry,
# an existing tag. Exits 77 (skipped) without git or the packaging tools, or outside a checkout.
#   releaseTest.sh SOURCE_DIR WORK
set -euo pipefail
sourceDir=$1
work=$2
for tool in git xz python3 dpkg-source dpkg-parsechangelog lintian; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
git -C "$sourceDir" rev-parse --verify -q HEAD >/dev/null || { echo "SKIPPED: not a git checkout"; exit 77; }
export GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=Test GIT_COMMITTER_EMAIL=test@example.invalid

status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$work"
mkdir -p "$work"

# clone NAME: a fresh clone of HEAD with NEWS opening on an entry for 9.9.9, committed.
clone() {
  local dir=$work/$1
  git clone -q --no-hardlinks "$sourceDir" "$dir"
  { printf 'Glyphgrid 9.9.9 (2027-02-01)\n============================\n\n'
    printf 'A release of the test & its <notes>.\n\n- One change.\n- Another change, on\n  two lines.\n\n'
    cat "$dir/NEWS"; } >"$dir/NEWS.new"
  mv "$dir/NEWS.new" "$dir/NEWS"
  git -C "$dir" commit -q -am "NEWS for 9.9.9"
  echo "$dir"
}

# ---- A release ------------------------------------------------------------------------------
dir=$(clone release)
out=$work/out
if ! "$dir/tools/release.sh" 9.9.9 "$out" >"$work/release.log" 2>&1; then
  cat "$work/release.log"
  fail "release.sh 9.9.9 failed"
else
  git -C "$dir" rev-parse -q --verify refs/tags/v9.9.9 >/dev/null || fail "no tag v9.9.9"
  [ "$(git -C "$dir" log -1 --format=%s v9.9.9)" = "Glyphgrid 9.9.9" ] ||
    fail "the tag is not on the commit Glyphgrid 9.9.9"
  [ -z "$(git -C "$dir" status --porcelain --untracked-files=no)" ] || fail "changes left uncommitted"
  grep -q '^project(glyphgrid VERSION 9.9.9 ' "$dir/CMakeLists.txt" || fail "CMakeLists.txt not 9.9.9"
  [ "$(dpkg-parsechangelog -l "$dir/packaging/debian/changelog" -S Version)" = 9.9.9-1 ] ||
    fail "debian/changelog not 9.9.9-1"
  grep -q '^\.TH GLYPHGRID 6 2027-02-01 "Glyphgrid 9.9.9"' "$dir/docs/glyphgrid.6" || fail "manual page"
  grep -q '"glyphgrid 9.9.9\\n"' "$dir/tests/mainTest.cpp" || fail "the entry test's version"
  # The metainfo's notes are NEWS's, escaped, a list item per change.
  python3 - "$dir/packaging/org.glyphgrid.glyphgrid.metainfo.xml.in" <<'EOF' || fail "metainfo notes"
import sys, xml.etree.ElementTree as ET
release = ET.parse(sys.argv[1]).getroot().find("releases")[0]
assert release.get("version") == "9.9.9" and release.get("date") == "2027-02-01", release.attrib
description = release.find("description")
assert description.find("p").text == "A release of the test & its <notes>.", description.find("p").text
items = [li.text for li in description.find("ul")]
assert items == ["One change.", "Another change, on two lines."], items
EOF
  # The tarball holds exactly the tagged tree; the orig tarball is the same bytes.
  diff <(tar -tJf "$out/glyphgrid-9.9.9.tar.xz" | grep -v '/$' | sed 's|^glyphgrid-9.9.9/||' | sort) \
    <(git -C "$dir" ls-tree -r --name-only v9.9.9 | sort) >/dev/null ||
    fail "the tarball is not the tagged tree"
  cmp -s "$out/glyphgrid-9.9.9.tar.xz" "$out/glyphgrid_9.9.9.orig.tar.xz" || fail "orig tarball differs"
  grep -qx 'Format: 3.0 (quilt)' "$out/glyphgrid_9.9.9-1.dsc" || fail "the source package is not 3.0 (quilt)"
  [ -f "$out/glyphgrid_9.9.9-1.debian.tar.xz" ] || fail "no debian.tar.xz"
  # The same release again: the tag exists.
  if "$dir/tools/release.sh" 9.9.9 "$work/again" >"$work/again.log" 2>&1; then
    fail "a second release 9.9.9 was made"
  fi
  grep -q "tag v9.9.9 exists already" "$work/again.log" || fail "the second release did not name the tag"
fi

# ---- Refusals -------------------------------------------------------------------------------
# refuses NAME MESSAGE VERSION: release.sh VERSION in clone NAME fails saying MESSAGE, tagless.
refuses() {
  local name=$1 message=$2 version=$3
  if "$work/$name/tools/release.sh" "$version" "$work/$name-out" >"$work/$name.log" 2>&1; then
    fail "$name: release.sh $version passed"
  elif ! grep -qF "$message" "$work/$name.log"; then
    fail "$name: no \"$message\" in: $(cat "$work/$name.log")"
  fi
  [ -z "$(git -C "$work/$name" tag -l "v$version")" ] || fail "$name: tagged all the same"
}
clone otherVersion >/dev/null
refuses otherVersion "NEWS opens with 9.9.9, not 9.9.8" 9.9.8
dir=$(clone otherNotes)
sed -i 's|<release version="[0-9.]*" date="[0-9-]*">|<release version="9.9.9" date="2027-02-01"><description><p>Else.</p></description></release>\n&|' \
  "$dir/packaging/org.glyphgrid.glyphgrid.metainfo.xml.in"
git -C "$dir" commit -q -am "A release of other notes"
refuses otherNotes "is not NEWS's entry" 9.9.9
dir=$(clone uncommitted)
echo >>"$dir/README.md"
refuses uncommitted "the tree has changes not committed" 9.9.9
exit $status
