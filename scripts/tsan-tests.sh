#!/usr/bin/env bash
# Builds the thread tests (effect core, the editor's logic, the CLAP editor's ring) with
# ThreadSanitizer and runs them; fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake --preset native-tsan >/dev/null
tests=(test_threads test_threads_editor test_clap_editor_changes)
cmake --build --preset native-tsan -j "$jobs" --target "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
for t in "${tests[@]}"; do
  "build/native-tsan/bin/$t"
done
