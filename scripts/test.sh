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

# Adds the counts of ctest's summary line ("N% tests passed, F tests failed out of T") to the
# totals; a log without one (ctest did not finish) counts as one failure.
count() {
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$' "$1" | tail -n 1)
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[1]))
  else
    echo "test.sh: no ctest summary in $1"
    failed=$((failed + 1))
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

# The C++ sources as .clang-format writes them (build trees and Node's packages aside).
step format bash -c "find . \( -name build -o -name dist -o -name out -o -name node_modules \
  -o -name .git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror"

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

# Debian's Ardour as a real VST 3 host: scanner and a headless session's export (skipped, exit
# 77, where Ardour is not installed).
step ardour bash -c 'bash scripts/ardour-tests.sh; rc=$?; [ "$rc" = 77 ] && exit 0; exit "$rc"'
grep -qE 'tests passed, [0-9]+ tests failed' "$logs/ardour.log" && count "$logs/ardour.log"

# The factory presets' levels on the renderer's own guitar, drums and bass (release build).
step factory-presets bash scripts/render-factory-presets.sh "$root/build/factory-presets"

for check in check-artwork check-linux-package check-doc-commands; do
  step "$check" bash "scripts/$check.sh"
done
step fuzz-presets bash scripts/fuzz-presets.sh "${FUZZ_SECONDS:-60}"
step fuzz-plugin-state bash scripts/fuzz-plugin-state.sh "${FUZZ_SECONDS:-60}"

echo
if [ ${#failed_steps[@]} -gt 0 ]; then
  echo "failed steps: ${failed_steps[*]}"
fi
echo "tests: $passed passed, $failed failed"
[ ${#failed_steps[@]} -eq 0 ] && [ "$failed" -eq 0 ]
