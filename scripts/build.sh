#!/usr/bin/env bash
# Configures and builds every preset and installs the plug-in into dist/win32 and dist/win64,
# and the Linux VST 3 bundle into dist/linux-x86_64.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
for preset in native native-release win32 win64; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in win32 win64; do
  cmake --install "build/$preset" >/dev/null
done
# The Linux VST 3 bundle.
cmake --install build/native-release --component vst3 >/dev/null
bash scripts/check-imports.sh
# The setup program and the zip beside the DLLs.
bash scripts/package.sh --no-build
