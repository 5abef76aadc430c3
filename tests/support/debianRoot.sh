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
# NOTE: under load the mirror now and then fails to deliver packages for a while ("Couldn't
# download packages"). The packages a try got are kept in a cache beside the root, so each
# further try fetches only what is still missing; up to five tries are made.
packages=$(realpath -m "$root.packages")
mkdir -p "$packages"
for try in 1 2 3 4 5; do
  if debootstrap --variant=minbase --cache-dir="$packages" bookworm "$root" "$mirror" \
      >"$root.debootstrap.log" 2>&1; then
    break
  fi
  if [ "$try" = 5 ]; then
    tail -20 "$root.debootstrap.log" >&2
    exit 1
  fi
  echo "debootstrap failed (try $try of 5): $(grep -c "Couldn't download package" \
    "$root.debootstrap.log") packages not delivered; trying again" >&2
  rm -rf "$root"
  mkdir -p "$root"
  sleep $((try * 5))
done
rm -rf "$packages"
# apt inside the root retries a download the mirror fails to deliver at once.
echo 'Acquire::Retries "3";' >"$root/etc/apt/apt.conf.d/80glyphgrid-retries"
if [ -n "$cache" ]; then
  mkdir -p "$(dirname "$cache")"
  tar -C "$root" --numeric-owner -cpf "$cache.partial" . && mv "$cache.partial" "$cache"
fi
