#!/usr/bin/env bash
# Builds everything (skip with --no-build when dist/ is filled already) and makes the setup
# program and the zip in dist/: kvWahwah-<version>-setup.exe and kvWahwah-<version>.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-build" ]; then
  bash scripts/build.sh
fi
cmake -DSOURCE_DIR="$(pwd)" -P installer/package.cmake
