#!/usr/bin/env bash
# The Win32 tests of both DLLs under one wineserver. Needs a display: scripts/test.sh runs it
# inside xvfb-run. Logs go to $1 (win32.log, win64.log).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs=${1:-$root/build/test-logs}
jobs=${JOBS:-$(nproc)}
. scripts/wine-env.sh
mkdir -p "$logs"
"$root/cmake/wine-run.sh" cmd.exe /c exit >/dev/null 2>&1
wineserver -p
status=0
for preset in win32 win64; do
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$logs/$preset.log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
done
wineserver -k
exit $status
