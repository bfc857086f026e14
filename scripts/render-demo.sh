#!/usr/bin/env bash
# Renders the demo signal through the effect in each sweep mode and draws a spectrogram of the
# input and of every output, so the sweep can be seen. Builds nothing: it needs the
# native-release build (scripts/build.sh makes it).
#   scripts/render-demo.sh [OUT_DIR]     (default: out/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out}
render=build/native-release/bin/wahwah-render
if [ ! -x "$render" ]; then
  echo "render-demo: $render is missing; build the native-release preset first" >&2
  exit 1
fi
command -v sox >/dev/null || { echo "render-demo: sox is missing" >&2; exit 1; }
mkdir -p "$out"
"$render" --out-dir "$out" >/dev/null
for name in input manual auto triggered; do
  wav="$out/demo-$name.wav"
  png="$out/demo-$name.png"
  # Up to 5 kHz, where the wah moves (Low Freq 784 Hz, High Freq 2020 Hz).
  sox -V1 "$wav" -n remix 1 rate 11025 spectrogram -x 1200 -y 400 -z 90 \
    -t "kv:Wahwah demo, $name" -o "$png"
  echo "$wav"
  echo "$png"
done
