#!/usr/bin/env bash
# The renderer end to end: a render keeps frames, channels and rate; every error exits non-zero
# and leaves no output file (partial or otherwise) behind.
set -u
render=$1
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
echo PASS
