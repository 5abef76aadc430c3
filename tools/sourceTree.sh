#!/usr/bin/env bash
# Copies this source tree into DEST, as a checkout of it holds it: in a git checkout the files
# git knows or would add (committed or not, ignored ones left out), else every file but those in
# build/; build folders (any folder with a CMakeCache.txt) and .git stay out either way.
#   tools/sourceTree.sh DEST
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
mkdir -p "$dest"
cd "$root"
mapfile -t buildFolders < <(find . -name .git -prune -o -name CMakeCache.txt -printf '%h\n')
listFiles() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . \( -name .git -o -path ./build \) -prune -o \( -type f -o -type l \) -printf '%P\0'
  fi
}
listFiles | while IFS= read -r -d '' file; do
  [ -e "$file" ] || [ -L "$file" ] || continue  # deleted, not yet committed
  for folder in "${buildFolders[@]}"; do
    case "./$file" in "$folder"/*) continue 2 ;; esac
  done
  printf '%s\0' "$file"
done | xargs -0 -r cp --parents -P -t "$dest"
