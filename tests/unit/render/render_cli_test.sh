#!/usr/bin/env bash
# The renderer end to end: a render keeps frames, channels and rate; every error exits non-zero
# and leaves no output file (partial or otherwise) behind. A preset renders exactly as its data
# string does. Automation reaches the effect at the frames its points name.
#   render_cli_test.sh WAHWAH_RENDER FACTORY_PRESETS_INI   (the second gives the class key)
set -u
render=$1
factory=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$render" --out-dir "$dir" >/dev/null || fail "demo render"
for m in input manual auto triggered; do [ -s "$dir/demo-$m.wav" ] || fail "demo-$m.wav missing"; done
sox -V1 "$dir/demo-input.wav" -r 22050 -c 1 "$dir/mono.wav" || fail "sox"

"$render" "$dir/mono.wav" "$dir/out.wav" --set Mode=Triggered --block 100 || fail "mono render"
[ "$(soxi -V1 -s "$dir/out.wav")" = "$(soxi -V1 -s "$dir/mono.wav")" ] || fail "frame count"
[ "$(soxi -V1 -r "$dir/out.wav")" = 22050 ] || fail "rate"
[ "$(soxi -V1 -c "$dir/out.wav")" = 1 ] || fail "channels"

expect_error() {  # expected exit status, then arguments
  local want=$1; shift
  rm -f "$dir/bad.wav"
  "$render" "$@" 2>/dev/null
  local rc=$?
  [ "$rc" = "$want" ] || fail "exit $rc, not $want, for: $*"
  [ ! -e "$dir/bad.wav" ] || fail "output left behind for: $*"
  ls "$dir" | grep -q '^bad\.wav\.' && fail "partial file left behind for: $*"
  return 0
}
expect_error 1 "$dir/missing.wav" "$dir/bad.wav"
echo "not audio" > "$dir/text.wav"
expect_error 1 "$dir/text.wav" "$dir/bad.wav"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --set "Low Freq=9000"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --block 0
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --frobnicate
expect_error 2 "$dir/mono.wav"
sox -V1 -n -r 8000 -c 3 "$dir/three.wav" trim 0 0.1 || fail "sox"
expect_error 1 "$dir/three.wav" "$dir/bad.wav"
# A rate the effect cannot work at is refused, not rendered at its fallback rate.
sox -V1 -n -r 500 -c 1 "$dir/slow.wav" synth 0.5 sine 50 || fail "sox"
expect_error 1 "$dir/slow.wav" "$dir/bad.wav"
"$render" "$dir/slow.wav" "$dir/bad.wav" 2>&1 | grep -q '500 Hz' || fail "no word on the rate"
sox -V1 -n -r 1000 -c 1 "$dir/lowest.wav" synth 0.5 sine 50 || fail "sox"
"$render" "$dir/lowest.wav" "$dir/out.wav" || fail "1000 Hz refused"
# Bad automation points: the point is named, and nothing is written.
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --automate "Wah=0s:0,2s:100,1s:0"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --automate "Wah=0s:0,1s:101"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --automate "Wha=0s:0"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --automate "Wah=0:0" --automate "Wah=1:5"
expect_error 2 --automate "Wah=0:0"
"$render" "$dir/mono.wav" "$dir/bad.wav" --automate "Wah=0s:0,2s:100,1s:0" 2>&1 |
  grep -q "point 3 ('1s:0')" || fail "the bad point is not named"

# Automation lands where its points say. Mix jumps from 100 to 0 at 1 s (frame 48000, the start
# of a 32-frame step): from there on the output is the input itself, just before it is not.
sox -V1 -n -r 48000 -c 1 -e floating-point -b 32 "$dir/tone.wav" synth 2 sine 440 vol 0.5 \
  dcshift 0.3 || fail "sox"
"$render" "$dir/tone.wav" "$dir/jump.wav" --block 1000 --automate "Mix=0:100,1s:100,1s:0" ||
  fail "automated render"
part() { sox -V1 "$1" -t f32 - trim "$2"s "$3"; }
cmp -s <(part "$dir/jump.wav" 48000 -0) <(part "$dir/tone.wav" 48000 -0) || fail "not dry after 1 s"
cmp -s <(part "$dir/jump.wav" 47968 32s) <(part "$dir/tone.wav" 47968 32s) && fail "dry before 1 s"
# A pedal sweep in Manual mode: heel from the start, toe at 1 s, heel at 2 s; the filter follows
# with its glide. A second lane moves High Freq from 2 to 3 kHz at 1 s.
"$render" "$dir/tone.wav" "$dir/sweep.wav" --set Mode=Manual --set "Low Freq=400" \
  --automate "High Freq=0:2 kHz,1s:2k,1s:3k" --automate "Wah=0s:0,1s:100,2s:0" --print-sweep \
  >"$dir/sweep.txt" ||
  fail "sweep render"
awk 'function near(t, lo, hi) { return $1 == t && ($3 < lo || $3 > hi) }
  near("0.0007", 400, 405) || near("0.5000", 1100, 1300) || near("1.0000", 1950, 2000) || near("1.5000", 1700, 1850) ||
  near("2.0000", 400, 420) { print "sweep off at " $0; bad = 1 }
  END { exit bad || NR != 3000 }' "$dir/sweep.txt" || fail "sweep positions"

# Presets: a file of our own, with the plug-in's class key.
clsid=$(grep -a '^CLSID=' "$factory" | tr -d '\r')
[ -n "$clsid" ] || fail "no CLSID in $factory"
printf '[Plug-in]\r\nPluginName=kv:Wahwah\r\n%s\r\n' "$clsid" > "$dir/p.ini"
printf '[Preset1]\r\nVersion=3\r\nName=Quack\r\nBank=Envelope\r\nData=%s\r\n' \
  "2,50,400,70,-35,2000,40,-20,120,15,200,-270,140,60" >> "$dir/p.ini"
printf '[Preset2]\r\nVersion=2\r\nName=Old Heel\r\nBank=\r\nData=%s\r\n' \
  "0,0,450,60,-32,2200,40,-20,120,200,300,-200,158,0" >> "$dir/p.ini"
[ "$("$render" --list-presets "$dir/p.ini")" = "$(printf 'Envelope/Quack\nOld Heel')" ] ||
  fail "--list-presets"

# The samples of two renders are identical (the files' headers hold the time they were written).
same_samples() { cmp -s <(sox -V1 "$1" -t f32 -) <(sox -V1 "$2" -t f32 -); }
same_render() {  # data string, then preset arguments: both renders must be identical
  local data=$1; shift
  "$render" "$dir/mono.wav" "$dir/by-data.wav" --data "$data" --set "Output=10" || fail "--data"
  "$render" "$dir/mono.wav" "$dir/by-preset.wav" --preset-file "$dir/p.ini" "$@" \
    --set "Output=10" || fail "preset render: $*"
  same_samples "$dir/by-data.wav" "$dir/by-preset.wav" || fail "preset not applied as stored: $*"
}
same_render "2,50,400,70,-35,2000,40,-20,120,15,200,-270,140,60" --preset "envelope/quack"
same_render "2,50,400,70,-35,2000,40,-20,120,15,200,-270,140,60" --preset Quack
# Before version 3 there was no Mix: such presets play fully wet.
same_render "0,0,450,60,-32,2200,40,-20,120,200,300,-200,158,100" --preset "Old Heel"
"$render" "$dir/mono.wav" "$dir/dry.wav" --preset-file "$dir/p.ini" --preset Quack \
  --set Mix=0 || fail "--set after --preset"
same_samples "$dir/dry.wav" "$dir/by-preset.wav" && fail "--set did not apply after the preset"

# Built-in signals in place of IN.wav, peaking at -1 dBFS; --levels measures in float, so the
# output's peak shows beyond 0 dBFS too.
levels=$("$render" --signal drums --set "Output=36" --set "High Gain=6" --levels "$dir/drums.wav") || fail "--signal"
[ "$(soxi -V1 -c "$dir/drums.wav")" = 2 ] && [ "$(soxi -V1 -r "$dir/drums.wav")" = 44100 ] ||
  fail "--signal output format"
grep -q '^input  peak   -1.00 dBFS' <<<"$levels" || fail "--signal peak: $levels"
out_peak=$(awk '/^output/ {print $3}' <<<"$levels")
awk -v p="$out_peak" 'BEGIN {exit !(p > 3)}' || fail "an over measured as $out_peak dBFS"
"$render" --signal bass --set Mix=0 "$dir/bass.wav" || fail "--signal bass"
"$render" --signal bass --set Mix=0 "$dir/bass2.wav" || fail "--signal bass"
same_samples "$dir/bass.wav" "$dir/bass2.wav" || fail "the bass differs between runs"
"$render" --signal guitar --out-dir "$dir/sig" >/dev/null 2>&1 && fail "demo into a missing folder"
mkdir "$dir/sig" && "$render" --signal guitar --out-dir "$dir/sig" >/dev/null || fail "signal demo"
[ "$("$render" --levels "$dir/sig/demo-input.wav" "$dir/x.wav" | awk '/^input/ {print $3}')" = -1.00 ] ||
  fail "the guitar demo does not peak at -1 dBFS"
expect_error 2 --signal piano "$dir/bad.wav"
expect_error 2 --signal guitar "$dir/mono.wav" "$dir/bad.wav"
expect_error 2 --signal guitar --levels --out-dir "$dir/sig"
expect_error 2 --signal guitar --automate "Wah=0:0,1:100" "$dir/bad.wav"

expect_error 1 "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/none.ini" --preset Quack
expect_error 1 --list-presets "$dir/none.ini"
expect_error 1 "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/mono.wav" --preset Quack
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/p.ini" --preset Quak
"$render" "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/p.ini" --preset Quak 2>&1 |
  grep -q 'Envelope/Quack' || fail "no close names for an unknown preset"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --preset Quack
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/p.ini"
expect_error 2 "$dir/mono.wav" "$dir/bad.wav" --preset-file "$dir/p.ini" --preset Quack \
  --data "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100"
echo PASS
