#!/bin/sh
# Regenerates the editor artwork into a temporary folder and fails if it differs from the
# committed files in resources/art and docs/panel-preview.png.
#
#   scripts/check-artwork.sh            builds the generator in a temporary build tree
#   ARTGEN=path/to/artgen scripts/check-artwork.sh   uses an already built generator
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
fonts=${WAHWAH_ART_FONT_DIR:-/usr/share/fonts/truetype/dejavu}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

if [ -z "${ARTGEN:-}" ]; then
  cmake -S "$root" -B "$tmp/build" -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log"; exit 1; }
  cmake --build "$tmp/build" --target artgen -j4 >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log"; exit 1; }
  ARTGEN=$tmp/build/bin/artgen
fi

mkdir -p "$tmp/art"
"$ARTGEN" "$tmp/art" "$tmp/panel-preview.png" "$fonts"

status=0
for f in "$tmp"/art/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$root/resources/art/$name"; then
    echo "differs from the generator's output: resources/art/$name"
    status=1
  fi
done
for f in "$root"/resources/art/*; do
  name=$(basename "$f")
  if [ ! -e "$tmp/art/$name" ]; then
    echo "not made by the generator: resources/art/$name"
    status=1
  fi
done
if ! cmp -s "$tmp/panel-preview.png" "$root/docs/panel-preview.png"; then
  echo "differs from the generator's output: docs/panel-preview.png"
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "Run 'cmake --build --preset native --target artwork' and commit the result."
else
  echo "artwork matches the generator"
fi
exit "$status"
