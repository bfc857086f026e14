#!/bin/sh
# Runs a Win32 test program under Wine with a small volume of its own mounted at $1: a folder
# "open" and a folder "closed" holding kvWahwahVST.ini, in which no new file may be made (as a
# standard user finds the installed plug-in's folder). The program finds the volume's Windows
# path in WAHWAH_FULL_VOLUME and fills the volume itself.
# Mounting needs root (CI runs as root); elsewhere the test is skipped, and says so.
# Usage: full_volume.sh MOUNTPOINT PROGRAM [ARGUMENTS...]
set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
volume=$1
shift
skipped=77

skip() {
  echo "NOT RUN: $*" >&2
  exit $skipped
}

release() {
  chattr -i "$volume/closed" 2>/dev/null
  # Wine's server may still hold a handle for a moment after the program ends.
  for _ in 1 2 3 4 5; do
    mountpoint -q "$volume" || return 0
    umount "$volume" 2>/dev/null && return 0
    sleep 1
  done
  umount -l "$volume"
}

mkdir -p "$volume" || skip "cannot make the mount point $volume"
# A run that was killed leaves its volume mounted.
mountpoint -q "$volume" && release
if ! error=$(mount -t tmpfs -o size=64k,mode=0755 tmpfs "$volume" 2>&1); then
  skip "a small volume could not be mounted at $volume (needs root): $error"
fi
trap release EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir "$volume/open" "$volume/closed" && : >"$volume/closed/kvWahwahVST.ini" || exit 1
if ! error=$(chattr +i "$volume/closed" 2>&1); then
  skip "the folder $volume/closed could not be closed to new files: $error"
fi
if touch "$volume/closed/probe" 2>/dev/null; then
  skip "the folder $volume/closed still takes new files"
fi

WAHWAH_FULL_VOLUME="Z:$(printf '%s' "$volume" | tr / '\\')" "$here/cmake/wine-run.sh" "$@"
