#!/usr/bin/env bash
# Runs every test: installs what is missing, builds all presets, runs the native tests (ASan and
# UBSan), the Win32 tests of both DLLs under Wine in one Xvfb display, and the checks.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
logs="$root/build/test-logs"

bash scripts/setup.sh || exit 1
bash scripts/build.sh || exit 1
mkdir -p "$logs"

failed_steps=()
passed=0
failed=0

# Adds a ctest log's counts to the totals.
count() {
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1)
  if [ -n "$line" ]; then
    local total bad
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
}

# Adds the counts of a log of Node's test runner.
count_node() {
  local p f
  p=$(grep -E '^[^ ]+ pass [0-9]+$' "$1" | tail -n 1 | grep -oE '[0-9]+$')
  f=$(grep -E '^[^ ]+ fail [0-9]+$' "$1" | tail -n 1 | grep -oE '[0-9]+$')
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
}

step() {
  local name=$1
  shift
  echo "== $name"
  "$@" 2>&1 | tee "$logs/$name.log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" = 0 ] || failed_steps+=("$name")
}

step native ctest --preset native -j "$jobs"
count "$logs/native.log"

# The thread tests once more, under ThreadSanitizer.
step tsan bash scripts/tsan-tests.sh

# One display and one wineserver for all Win32 tests.
step wine xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-tests.sh "$logs"
count "$logs/win32.log"
count "$logs/win64.log"

# The web page in headless Chromium, against the native renderer.
step web bash scripts/web-tests.sh
count_node "$logs/web.log"

# The factory presets' levels on the renderer's own guitar, drums and bass (release build).
step factory-presets bash scripts/render-factory-presets.sh "$root/build/factory-presets"

for check in scripts/check-artwork.sh scripts/check-linux-package.sh scripts/check-doc-commands.sh; do
  [ -f "$check" ] && step "$(basename "$check" .sh)" bash "$check"
done
if [ -f scripts/fuzz-presets.sh ]; then
  step fuzz-presets bash scripts/fuzz-presets.sh "${FUZZ_SECONDS:-60}"
fi
step fuzz-plugin-state bash scripts/fuzz-plugin-state.sh "${FUZZ_SECONDS:-60}"

echo
if [ ${#failed_steps[@]} -gt 0 ]; then
  echo "failed steps: ${failed_steps[*]}"
fi
echo "tests: $passed passed, $failed failed"
[ ${#failed_steps[@]} -eq 0 ] && [ "$failed" -eq 0 ]
