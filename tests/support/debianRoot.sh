#!/usr/bin/env bash
# Makes ROOT a fresh Debian 12 root (debootstrap --variant=minbase from the mirror this machine's
# apt takes bookworm from, or GLYPHGRID_DEBIAN_MIRROR). With GLYPHGRID_DEBIAN_ROOT_CACHE naming a
# tar file, the first call of a run keeps the new root there and later calls unpack it, which
# takes seconds instead of a minute. Needs root and the mirror.
#   tests/support/debianRoot.sh ROOT
set -euo pipefail
root=$1
cache=${GLYPHGRID_DEBIAN_ROOT_CACHE:-}
mirror=${GLYPHGRID_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI)' \
  'Created-By: Packages' 'Release: bookworm' | head -n 1)}
[ -n "$mirror" ] || { echo "no bookworm mirror in apt's sources; set GLYPHGRID_DEBIAN_MIRROR" >&2; exit 1; }

rm -rf "$root"
mkdir -p "$root"
if [ -n "$cache" ] && [ -s "$cache" ]; then
  tar -C "$root" --numeric-owner -xpf "$cache"
  exit 0
fi
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log" >&2; exit 1; }
if [ -n "$cache" ]; then
  mkdir -p "$(dirname "$cache")"
  tar -C "$root" --numeric-owner -cpf "$cache.partial" . && mv "$cache.partial" "$cache"
fi
