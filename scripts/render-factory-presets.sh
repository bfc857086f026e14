#!/usr/bin/env bash
# Renders the renderer's built-in guitar, drum loop and bass line, each peaking at -1 dBFS,
# through every factory preset as stored, and checks the levels a user meets first: no preset
# may raise the peak more than 1 dB above the input's, and on guitar, the instrument the presets
# are voiced for, the loudness (RMS) must stay within 2 dB of the dry signal. Prints, and writes
# to OUT_DIR/levels.txt, both figures (dB against the dry signal, both channels together) for
# every preset and signal; a figure outside is marked with '!' and makes the exit status 1.
# With --spectrograms, also a spectrogram of each render.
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
if $pictures; then
  command -v sox >/dev/null || { echo "render-factory-presets: sox is missing" >&2; exit 1; }
fi

signals=(guitar drums bass)
peak_limit=1.0  # dB above the input's peak, on every signal
rms_limit=2.0   # dB either way from the dry loudness, on guitar

mapfile -t labels < <("$render" --list-presets "$presets")
[ ${#labels[@]} -gt 0 ] || { echo "render-factory-presets: no presets in $presets" >&2; exit 1; }

# One line per preset and signal: signal, label, peak over the input's, RMS difference.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for signal in "${signals[@]}"; do
  dir="$out/$signal"
  mkdir -p "$dir"
  for label in "${labels[@]}"; do
    file=$(printf '%s' "$label" | tr -c 'A-Za-z0-9._-' '_')
    wav="$dir/$file.wav"
    # The renderer measures in float, so a peak beyond 0 dBFS shows as it is.
    "$render" --signal "$signal" --preset-file "$presets" --preset "$label" --levels "$wav" |
      awk -v s="$signal" -v l="$label" '/^input / {pk = $3; rms = $6} /^output / {
        printf "%s\t%s\t%.2f\t%.2f\n", s, l, $3 - pk, $6 - rms }' >> "$results"
    if $pictures; then
      sox -V1 "$wav" -n remix 1,2 rate 11025 spectrogram -x 1200 -y 400 -z 90 \
        -t "$label ($signal)" -o "$dir/$file.png"
    fi
  done
done

# The table, preset by signal; the status is 1 when a figure is outside its limit.
table="$out/levels.txt"
awk -F '\t' -v peak_limit="$peak_limit" -v rms_limit="$rms_limit" -v order="${signals[*]}" '
  { key = $1 SUBSEP $2; peak[key] = $3; rms[key] = $4
    if (!($2 in seen)) { seen[$2] = 1; labels[++n] = $2 } }
  function figure(v, bad) { return sprintf("%+6.1f%s", v, bad ? "!" : " ") }
  END {
    count = split(order, sig, " ")
    printf "%-34s", "peak over input / RMS diff, dB"
    for (s = 1; s <= count; ++s) printf "  %-15s", sig[s]
    printf "\n%-34s", "Preset"
    for (s = 1; s <= count; ++s) printf "  %7s %7s", "peak", "RMS"
    printf "\n"
    bad = 0
    for (i = 1; i <= n; ++i) {
      printf "%-34s", labels[i]
      for (s = 1; s <= count; ++s) {
        key = sig[s] SUBSEP labels[i]
        hot = peak[key] > peak_limit
        off = sig[s] == "guitar" && (rms[key] > rms_limit || rms[key] < -rms_limit)
        bad += hot + off
        printf "  %s %s", figure(peak[key], hot), figure(rms[key], off)
      }
      printf "\n"
    }
    printf "\nlimits: peak at most %+.1f dB on every signal; RMS within %.1f dB on guitar\n",
      peak_limit, rms_limit
    if (bad) printf "%d figures outside (marked !)\n", bad
    exit bad > 0
  }' "$results" > "$table" && status=0 || status=$?
cat "$table"
exit "$status"
