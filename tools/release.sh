#!/usr/bin/env bash
# Makes release VERSION of this git checkout: NEWS must open with its entry, written by hand
# ("Glyphgrid VERSION (YYYY-MM-DD)", a line of "=", the notes). Then:
#   1. writes VERSION (and the NEWS date) wherever the tree names its version: CMakeLists.txt,
#      the manual pages, the guides, the entry test, a debian/changelog entry VERSION-1 and the
#      AppStream <release>, whose notes are NEWS's entry; commits that as "Glyphgrid VERSION";
#   2. checks that NEWS, debian/changelog and the metainfo agree on the version and the date;
#   3. makes the tarball with git archive, glyphgrid-VERSION.tar.xz (and the same bytes as
#      glyphgrid_VERSION.orig.tar.xz), and from it the source package, 3.0 (quilt), with
#      packaging/debian as debian/; lintian checks it (errors and warnings fail);
#   4. tags the commit vVERSION (an annotated tag; signed with -s when asked).
# Nothing is pushed. The tree must be clean and the tag new. The release's files go to OUT.
#   tools/release.sh VERSION [OUT] [-s]           (OUT: build/release/VERSION)
# Needs git, xz, python3, dpkg-dev and lintian (tools/setup.sh package).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "release: $*" >&2; exit 1; }

[ $# -ge 1 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
version=$1
out=${2:-$root/build/release/$version}
sign=()
[ "${3:-}" != -s ] || sign=(-s)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$version is no version (MAJOR.MINOR.PATCH)"
tag=v$version
cd "$root"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "$root is no git checkout"
[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the tree has changes not committed"
! git rev-parse -q --verify "refs/tags/$tag" >/dev/null || fail "tag $tag exists already"
# A step that fails before the release's commit leaves the tree as it was (it was clean).
isCommitted=false
trap '$isCommitted || git -C "$root" checkout -q -- .' EXIT

# ---- NEWS ----------------------------------------------------------------------------------
heading=$(head -1 NEWS)
[[ $heading =~ ^Glyphgrid\ ([0-9.]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]] ||
  fail "NEWS does not open with \"Glyphgrid $version (YYYY-MM-DD)\": $heading"
[ "${BASH_REMATCH[1]}" = "$version" ] || fail "NEWS opens with ${BASH_REMATCH[1]}, not $version"
date=${BASH_REMATCH[2]}
date -u -d "$date" >/dev/null 2>&1 || fail "NEWS's date $date is no date"
[ "$(sed -n 2p NEWS)" = "$(sed -n 1p NEWS | tr -c '\n' '=')" ] ||
  fail "NEWS's heading is not underlined with '=' to its length"

# ---- 1. The version where the tree writes it -----------------------------------------------
sed -i -E "s/^(project\(glyphgrid VERSION )[0-9.]+/\1$version/" CMakeLists.txt
for page in docs/glyphgrid.6 docs/glyphgrid-sheet.6; do
  sed -i -E -e "s/^(\.TH [A-Z-]+ 6 )[0-9-]+ \"Glyphgrid [0-9.]+\"/\1$date \"Glyphgrid $version\"/" \
    -e "s/^(\.BR? \"glyphgrid(-sheet)? )[0-9.]+\"/\1$version\"/" "$page"
done
sed -i -E "s/\`glyphgrid [0-9]+\.[0-9]+\.[0-9]+\`/\`glyphgrid $version\`/" docs/playing.md
sed -i -E -e "s/glyphgrid_[0-9]+\.[0-9]+\.[0-9]+-1_/glyphgrid_$version-1_/g" \
  -e "s/glyphgrid-[0-9]+\.[0-9]+\.[0-9]+/glyphgrid-$version/g" docs/installing.md
sed -i -E "s/\"glyphgrid [0-9]+\.[0-9]+\.[0-9]+\\\\n\"/\"glyphgrid $version\\\\n\"/g" tests/mainTest.cpp

changelog=packaging/debian/changelog
if [ "$(dpkg-parsechangelog -l "$changelog" -S Version)" != "$version-1" ]; then
  maintainer=$(sed -n 's/^Maintainer: //p' packaging/debian/control)
  { printf 'glyphgrid (%s-1) unstable; urgency=medium\n\n' "$version"
    printf '  * New upstream release: its changes are in NEWS.\n\n'
    printf ' -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$date 12:00:00")"
    cat "$changelog"; } >"$changelog.new"
  mv "$changelog.new" "$changelog"
fi

# The metainfo's <release> for VERSION holds NEWS's entry: its paragraphs, and its list of
# changes as a list. Written when missing; compared with NEWS when there.
metainfo=packaging/org.glyphgrid.glyphgrid.metainfo.xml.in
python3 - "$version" "$date" NEWS "$metainfo" <<'EOF'
import re, sys
from xml.sax.saxutils import escape
version, date, newsPath, metainfoPath = sys.argv[1:]
entry = re.split(r"\n(?=Glyphgrid [0-9.]+ \()", open(newsPath, encoding="utf-8").read())[0]
blocks = [b for b in re.split(r"\n\s*\n", entry.split("\n", 2)[2]) if b.strip()]
parts = []
for block in blocks:
    if block.lstrip().startswith("- "):
        items = [" ".join(i.split()) for i in re.split(r"(?m)^- ", block) if i.strip()]
        parts.append("        <ul>\n" + "".join(
            f"          <li>{escape(i)}</li>\n" for i in items) + "        </ul>\n")
    else:
        parts.append(f"        <p>{escape(' '.join(block.split()))}</p>\n")
release = (f'    <release version="{version}" date="{date}">\n      <description>\n'
           + "".join(parts) + "      </description>\n    </release>\n")
metainfo = open(metainfoPath, encoding="utf-8").read()
there = re.search(r'    <release version="([^"]*)" date="([^"]*)">.*?</release>\n', metainfo, re.S)
if there is None:
    sys.exit(f"{metainfoPath} has no <release>")
if there.group(1) != version:
    metainfo = metainfo[:there.start()] + release + metainfo[there.start():]
    open(metainfoPath, "w", encoding="utf-8").write(metainfo)
elif there.group(0) != release:
    sys.exit(f"{metainfoPath}: the <release> of {version} is not NEWS's entry "
             f"(dated {date}); remove it to have it written again")
EOF

git add -u
if ! git diff --cached --quiet; then
  git commit -q -m "Glyphgrid $version"
  echo "committed: Glyphgrid $version"
fi
isCommitted=true

# ---- 2. NEWS, the changelog and the metainfo agree -----------------------------------------
[ "$(sed -n -E 's/^project\(glyphgrid VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)" = "$version" ] ||
  fail "CMakeLists.txt names another version"
debianVersion=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "${debianVersion%-*}" = "$version" ] || fail "debian/changelog's $debianVersion is not $version"
[ "$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)" = "$date" ] ||
  fail "debian/changelog's entry is not dated $date as NEWS is"
grep -q "<release version=\"$version\" date=\"$date\">" "$metainfo" ||
  fail "the metainfo's release is not $version of $date"
[ "$(grep -m1 -o '<release version="[^"]*"' "$metainfo")" = "<release version=\"$version\"" ] ||
  fail "the metainfo's newest release is not $version"
for page in docs/glyphgrid.6 docs/glyphgrid-sheet.6; do
  grep -q "^\.TH [A-Z-]* 6 $date \"Glyphgrid $version\"" "$page" || fail "$page names another version"
done
echo "NEWS, debian/changelog ($debianVersion) and the metainfo agree: $version of $date"

# ---- 3. The tarball and the source package -------------------------------------------------
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
tarball=$out/glyphgrid-$version.tar.xz
git -c tar.umask=0022 archive --format=tar --prefix="glyphgrid-$version/" HEAD | xz -9 -T1 >"$tarball"
cp "$tarball" "$out/glyphgrid_$version.orig.tar.xz"
tar -C "$out" -xJf "$tarball"
cp -R "$out/glyphgrid-$version/packaging/debian" "$out/glyphgrid-$version/debian"
(cd "$out" && dpkg-source --format='3.0 (quilt)' -b "glyphgrid-$version") >"$out/dpkg-source.log" 2>&1 ||
  { cat "$out/dpkg-source.log"; fail "dpkg-source failed"; }
rm -rf "$out/glyphgrid-$version"
dsc=$out/glyphgrid_$debianVersion.dsc
grep -qx 'Format: 3.0 (quilt)' "$dsc" || fail "$dsc is not 3.0 (quilt)"
report=$(lintian --pedantic "$dsc" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$report" ] || echo "$report"
! grep -Eq '^(E|W):' <<<"$report" || fail "lintian: errors or warnings (above)"

# ---- 4. The tag ----------------------------------------------------------------------------
git tag "${sign[@]}" -a "$tag" -m "Glyphgrid $version" HEAD
echo "tagged $tag: $(git rev-parse --short "$tag^{commit}")"
ls "$out"/*
