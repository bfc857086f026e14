#!/usr/bin/env bash
# Builds the effect core's thread tests with ThreadSanitizer and runs them; fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake --preset native-tsan >/dev/null
cmake --build --preset native-tsan -j "$jobs" --target test_threads
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" build/native-tsan/bin/test_threads
