#!/usr/bin/env bash
# Renders the built-in demo through every factory preset, each in its own mode, and writes
# OUT_DIR/levels.txt: peak and RMS level of every render (dBFS, both channels together), with
# the dry demo first for comparison. With --spectrograms, also a spectrogram of each render.
# Builds nothing: it needs the native-release build (scripts/build.sh makes it).
#   scripts/render-factory-presets.sh [--spectrograms] OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
pictures=false
if [ "${1:-}" = --spectrograms ]; then
  pictures=true
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: scripts/render-factory-presets.sh [--spectrograms] OUT_DIR" >&2
  exit 2
fi
out=$1
render=build/native-release/bin/wahwah-render
presets=build/native-release/installer/kvWahwahFactoryPresets.ini
for f in "$render" "$presets"; do
  if [ ! -e "$f" ]; then
    echo "render-factory-presets: $f is missing; build the native-release preset first" >&2
    exit 1
  fi
done
command -v sox >/dev/null || { echo "render-factory-presets: sox is missing" >&2; exit 1; }
mkdir -p "$out"
"$render" --out-dir "$out" >/dev/null
mv -f "$out/demo-input.wav" "$out/dry.wav"
rm -f "$out"/demo-{manual,auto,triggered}.wav

# Peak and RMS of both channels as one: the stereo file read as a single mono stream.
levels() {
  sox -V1 "$1" -t raw -e float -b 32 -c 1 - | sox -V1 -t raw -e float -b 32 -c 1 -r 44100 - -n stats 2>&1 |
    awk '/^Pk lev dB/ {pk = $4} /^RMS lev dB/ {rms = $4} END {printf "%7.1f %7.1f", pk, rms}'
}

table="$out/levels.txt"
printf '%-36s %7s %7s\n' "Preset" "Peak" "RMS" > "$table"
printf '%-36s %s\n' "(dry demo)" "$(levels "$out/dry.wav")" >> "$table"
"$render" --list-presets "$presets" | while IFS= read -r label; do
  file=$(printf '%s' "$label" | tr -c 'A-Za-z0-9._-' '_')
  wav="$out/$file.wav"
  "$render" --preset-file "$presets" --preset "$label" "$out/dry.wav" "$wav"
  printf '%-36s %s\n' "$label" "$(levels "$wav")" >> "$table"
  if $pictures; then
    sox -V1 "$wav" -n remix 1,2 rate 11025 spectrogram -x 1200 -y 400 -z 90 -t "$label" \
      -o "$out/$file.png"
  fi
done
cat "$table"
