#!/usr/bin/env bash
# Builds everything (skip with --no-build when dist/ is filled already) and makes the setup
# program, the zip and the Linux tarball in dist/: kvWahwah-<version>-setup.exe,
# kvWahwah-<version>.zip and kvWahwah-<version>-linux-x86_64.tar.gz.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-build" ]; then
  bash scripts/build.sh
fi
cmake -DSOURCE_DIR="$(pwd)" -P installer/package.cmake
