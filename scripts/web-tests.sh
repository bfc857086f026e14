#!/usr/bin/env bash
# The web page in a real browser: builds the page into build/web/page, then runs the browser
# tests (headless Chromium through puppeteer-core) against it and the native renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
page="$root/build/web/page"
bash scripts/build-web.sh "$page"
bash scripts/web-test-deps.sh
renderer="$root/build/native-release/bin/wahwah-render"
if [ ! -x "$renderer" ]; then
  cmake --preset native-release >/dev/null
  cmake --build --preset native-release --target wahwah-render -j "${JOBS:-$(nproc)}"
fi
cd web/test
WAHWAH_WEB_DIR="$page" WAHWAH_RENDER="$renderer" WAHWAH_PRESETS="$root/build/web/factory_presets.ini" \
  node --test --test-reporter=tap loudness.test.js page.test.js
