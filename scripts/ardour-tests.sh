#!/usr/bin/env bash
# kv:Wahwah's Linux VST 3 bundle in a real third-party host, Debian's Ardour 7: its scanner lists
# the bundle with class, vendor and category; its headless Lua session tool loads the bundle from
# a private VST 3 folder, sets the parameters (or chooses a factory preset from the host's preset
# list), and exports a few seconds that must equal wahwah-render's output for the same settings.
# Prints a ctest-style summary line. Exit 77 when Ardour is not installed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

lua=$(command -v ardour7-lua || true)
scanner=$(ls /usr/lib/ardour7/ardour-vst3-scanner 2>/dev/null || true)
if [ -z "$lua" ] || [ -z "$scanner" ]; then
  echo "ardour-tests: skipped, Ardour 7 is not installed (scripts/setup.sh installs it)"
  exit 77
fi
bundle=$root/dist/linux-x86_64/kvWahwah.vst3
render=$root/dist/linux-x86_64/wahwah-render
factory=$root/dist/linux-x86_64/kvWahwahFactoryPresets.ini
for f in "$bundle" "$render" "$factory"; do
  [ -e "$f" ] || { echo "ardour-tests: $f is missing (run scripts/build.sh)"; exit 1; }
done

work=$(mktemp -d)
# A failed run leaves its work folder (exports, logs, Ardour's configuration) in
# build/test-logs/ardour-failed, where a CI run's artifacts can be read.
kept=${ARDOUR_TESTS_KEEP:-$root/build/test-logs/ardour-failed}
keep() {
  if [ "$failed" != 0 ]; then
    rm -rf "$kept" && mkdir -p "$kept" && cp -a "$work/." "$kept/" &&
      echo "ardour-tests: the work folder is kept in $kept"
  fi
  rm -rf "$work"
}
failed=0
trap keep EXIT
# Ardour's configuration, caches and plug-in folders all in the work folder: nothing of the
# user's is read or written, and the only VST 3 bundle it finds is ours.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data VST3_PATH=$work/home/.vst3
mkdir -p "$VST3_PATH" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export"
# Older than the scanner's cache: Ardour trusts only a cache newer than the module.
cp -rp "$bundle" "$VST3_PATH/"
find "$VST3_PATH" -exec touch -d "-1 minute" {} +
cp tests/ardour/test_signal.lua "$XDG_CONFIG_HOME/ardour7/scripts/"
# 32-bit float WAV, no normalizing or dither: the exported samples are the mix bus's.
cat > "$XDG_CONFIG_HOME/ardour7/export/float-wav.preset" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="3c1a0c4e-8a3f-4c55-9d41-0b3b1f1a7d21" name="Float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
  </ExportFilename>
</ExportPreset>
XML

passed=0
result() {
  if [ "$1" = 0 ]; then
    passed=$((passed + 1)); echo "ardour-tests: $2 passed"
  else
    failed=$((failed + 1)); echo "ardour-tests: $2 FAILED"
  fi
}

# 1. The scanner lists the bundle: our class id, name, vendor and subcategories.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$VST3_PATH/kvWahwah.vst3" > "$work/scan.log" 2>&1
cache=$(ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | head -n 1)
ok=1
if [ -n "$cache" ]; then
  ok=0
  for want in 'uid="18DEAA0506964E29B6FB854BCA4B9E76"' 'name="kv:Wahwah"' 'vendor="Palvero"' \
    'category="Fx|Filter"' 'n_inputs="2"' 'n_outputs="2"'; do
    grep -qF "$want" "$cache" || { echo "scanner: no $want in"; cat "$cache"; ok=1; }
  done
else
  cat "$work/scan.log"
fi
result $ok scanner

# The largest difference between two float WAV files of the same length, or "length" when they
# differ in frames or channels.
difference() {
  python3 "$root/tests/ardour/wav_difference.py" "$1" "$2"
}

# 2. Sessions export the test signal dry and through the plug-in, one export per session (see
# wahwah_session.lua); the renderer, given the dry export and the same settings, must write the
# wet one. Ardour's own shutdown sometimes aborts after a finished export, so the files are
# judged, not its exit status.
session() {  # NAME SECONDS DATA [PRESET] -> prints the export folder
  local name=$1 dir=$work/$1 kind
  mkdir -p "$dir/export/dry" "$dir/export/wet"
  for kind in dry wet; do
    timeout 120 "$lua" "$root/tests/ardour/wahwah_session.lua" "$dir/session-$kind" "$dir/export" \
      "$kind" "$2" "$3" "${4:-}" > "$dir/lua-$kind.log" 2>&1
  done
  echo "$dir"
}
compare() {  # NAME DIR RENDER_ARGS...
  local name=$1 dir=$2
  shift 2
  local dry wet block
  dry=$(ls "$dir"/export/dry/*.wav 2>/dev/null | head -n 1)
  wet=$(ls "$dir"/export/wet/*.wav 2>/dev/null | head -n 1)
  block=$(awk '/^block:/ {print $2}' "$dir/lua-wet.log")
  if [ -z "$dry" ] || [ -z "$wet" ] || [ -z "$block" ] ||
    [ "$(awk '/^block:/ {print $2}' "$dir/lua-dry.log")" != "$block" ]; then
    echo "$name: no export, or two block sizes"; tail -n 20 "$dir"/lua-*.log; result 1 "$name"; return
  fi
  "$render" --block "$block" "$@" "$dry" "$dir/reference.wav" > "$dir/render.log" 2>&1 ||
    { cat "$dir/render.log"; result 1 "$name"; return; }
  local d dd
  d=$(difference "$wet" "$dir/reference.wav")
  dd=$(difference "$wet" "$dry")
  echo "$name: block $block, largest difference from wahwah-render $d, from the dry signal $dd"
  # The plug-in must have worked on the signal, and worked as the renderer does. Ardour does not
  # reset the plug-in when an export starts: it has run on the silence before, where the 1e-30
  # the filters add against denormal numbers leaves traces of about 1e-29 in their memory,
  # which the renderer, starting from rest, does not have. That is the only difference the float
  # path has (1.2e-29 measured); 1e-26 allows for the filters' gain on it and is still 18 orders
  # below one 24-bit step.
  if awk -v d="$d" -v dd="$dd" 'BEGIN { exit !(d != "length" && dd != "length" && d + 0 <= 1e-26 && dd + 0 > 0.01) }'; then
    result 0 "$name"
  else
    echo "$name: wet against wahwah-render: $(python3 "$root/tests/ardour/wav_difference.py" --explain "$wet" "$dir/reference.wav")"
    echo "$name: wet against dry: $(python3 "$root/tests/ardour/wav_difference.py" --explain "$wet" "$dry")"
    echo "$name: the sessions' last words: $(tail -q -n 2 "$dir"/lua-*.log | tr '\n' ' ')"
    result 1 "$name"
  fi
}

data="2,60,300,90,-30,3000,60,-20,140,20,300,-200,150,100"
dir=$(session parameters 3 "$data")
compare parameters "$dir" --data "$data"

# 3. A factory preset chosen from the host's preset list, as the presets menu applies it. The
# host does not reset the plug-in when an export starts, so Auto mode's sweep would start where
# it has got to since the plug-in came to life: both cases use Triggered mode, whose detector
# rests on the silence before the export.
bass=$(awk '/^Name=Bass Envelope/ {found = 1} found && /^Data=/ {sub(/^Data=/, ""); sub(/\r$/, ""); print; exit}' "$factory")
dir=$(session preset 3 "$bass" "Bass Envelope")
compare preset "$dir" --preset-file "$factory" --preset "Envelope/Bass Envelope"

total=$((passed + failed))
percent=$((total > 0 ? 100 * passed / total : 100))
echo "$percent% tests passed, $failed tests failed out of $total"
[ "$failed" = 0 ]
