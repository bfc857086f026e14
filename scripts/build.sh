#!/usr/bin/env bash
# Configures and builds every preset and installs the plug-in into dist/win32 and dist/win64, the
# release builds of the Linux plug-in and the renderer into dist/linux-x86_64; each with its VST 3
# bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
for preset in native native-release win32 win64; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in native-release win32 win64; do
  cmake --install "build/$preset" >/dev/null
done
bash scripts/check-imports.sh
# The setup program, the zip and the Linux tarball.
bash scripts/package.sh --no-build
