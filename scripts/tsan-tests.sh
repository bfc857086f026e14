#!/usr/bin/env bash
# Builds the thread tests (effect core, and the editor's logic where the build has it) with
# ThreadSanitizer and runs them; fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake --preset native-tsan >/dev/null
tests=(test_threads)
if grep -qs wahwah_editor_logic editor/CMakeLists.txt; then tests+=(test_threads_editor); fi
cmake --build --preset native-tsan -j "$jobs" --target "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
for t in "${tests[@]}"; do
  "build/native-tsan/bin/$t"
done
