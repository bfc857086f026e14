#!/usr/bin/env bash
# How far Triggered mode opens the filter: renders plucked guitar and bass notes, a riff of
# repeated plucks and noise bursts (drum hits), each peaking at -1 dBFS, through wahwah-render at
# several Threshold / Wah / Attack / Release settings, and prints what the sweep reached as a
# table. The help's Triggered advice is written from this table.
#   scripts/measure-triggered.sh [WAHWAH_RENDER]   (default: the native-release build's)
#
# Columns: the signal; Threshold and how far the input's peak lies above it; Wah, Attack,
# Release; the highest sweep position the effect reported (0 = Low, 1 = High) and the band-pass
# centre there (Low Freq 784 Hz, High Freq 2020 Hz, the defaults); the time from the note's start
# to 90 % of that height; the time from the top until the sweep is back below a tenth of it
# ("-" when it is not within the render); how much the position wobbles (highest minus lowest)
# 300 to 500 ms into the note, where a sustained note is steady but the detector may follow its
# cycles; for the riff (notes every 250 ms), the lowest position between its notes.
set -euo pipefail
cd "$(dirname "$0")/.."
render=${1:-build/native-release/bin/wahwah-render}
if [ ! -x "$render" ]; then
  echo "measure-triggered: $render is missing; build the native-release preset first" >&2
  exit 1
fi
command -v sox >/dev/null || { echo "measure-triggered: sox is missing" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

rate=44100
peak=-1
onset=0.1  # silence before the first note
make() {   # name, then sox effects after the generator
  local name=$1; shift
  sox -R -V1 -n -r $rate -c 1 -e floating-point -b 32 "$dir/$name.raw.wav" "$@"
  sox -V1 "$dir/$name.raw.wav" "$dir/$name.wav" pad $onset 0 norm $peak
}
make guitar synth 2.5 pluck E3
make bass synth 2.5 pluck E1
make riff synth 0.25 pluck A3 fade h 0 0.25 0.17 repeat 7 pad 0 1  # muted, funk-style
make drum synth 0.12 whitenoise fade q 0.001 0.12 0.11 pad 0 1.4

# One render: signal, Threshold, Wah, Attack, Release -> one table row.
measure() {
  local signal=$1 threshold=$2 wah=$3 attack=$4 release=$5
  "$render" "$dir/$signal.wav" "$dir/out.wav" --block 32 --print-sweep --set Mode=Triggered \
    --set "Threshold=$threshold dB" --set "Wah=$wah" --set "Attack=$attack ms" \
    --set "Release=$release ms" --set Mix=100 >"$dir/sweep.txt"
  awk -v signal="$signal" -v thr="$threshold" -v peak=$peak -v wah="$wah" -v att="$attack" \
    -v rel="$release" -v onset=$onset -v riff=$([ "$signal" = riff ] && echo 1 || echo 0) '
    { t[NR] = $1; w[NR] = $2; hz[NR] = $3; if ($2 > top) { top = $2; at = NR } }
    END {
      rise = "-"; fall = "-"; floor = "-"
      for (i = 1; i <= NR; ++i) if (w[i] >= 0.9 * top) { rise = sprintf("%.0f", (t[i] - onset) * 1000); break }
      for (i = at; i <= NR; ++i) if (w[i] < 0.1 * top) { fall = sprintf("%.0f", (t[i] - t[at]) * 1000); break }
      if (top < 0.01) { rise = "-"; fall = "-" }
      lo = 1; hi = 0
      for (i = 1; i <= NR; ++i) if (t[i] >= onset + 0.3 && t[i] <= onset + 0.5) {
        if (w[i] < lo) lo = w[i]
        if (w[i] > hi) hi = w[i]
      }
      wobble = sprintf("%.2f", hi - lo)
      if (riff) {
        # The notes start every 250 ms; look between the first top and the last note.
        low = 1
        for (i = 1; i <= NR; ++i) if (t[i] > onset + 0.2 && t[i] < onset + 1.75 && w[i] < low) low = w[i]
        floor = sprintf("%.2f", low)
      }
      printf "%-7s %6s %6.0f %4s %5s %6s %6.2f %6.0f %6s %6s %6s %6s\n", signal, thr, peak - thr,
        wah, att, rel, top, hz[at] ? hz[at] : 784, rise, fall, wobble, floor
    }' "$dir/sweep.txt"
}

printf "%-7s %6s %6s %4s %5s %6s %6s %6s %6s %6s %6s %6s\n" signal thresh above wah att rel \
  top top_hz rise fall wobble floor
printf "%-7s %6s %6s %4s %5s %6s %6s %6s %6s %6s %6s %6s\n" "" dB dB "" ms ms pos Hz ms ms pos pos
# Threshold against the peak, at the default Wah, Attack and Release.
for signal in guitar bass drum; do
  for threshold in -3 -6 -10 -20 -30 -40; do measure $signal $threshold 50 200 300; done
done
echo
# Wah as the depth, at a Threshold 19 dB below the peak and 29 dB below.
for signal in guitar drum; do
  for threshold in -20 -30; do
    for wah in 10 25 50 100; do measure $signal $threshold $wah 200 300; done
  done
done
echo
# Attack and Release for each instrument, where the sweep is not at its end anyway (Threshold
# 19 dB below the peak, Wah 50).
for signal in guitar bass riff drum; do
  for ar in "10 50" "10 150" "20 300" "50 300" "200 300" "500 300" "20 1000"; do
    measure $signal -20 50 $ar
  done
done
