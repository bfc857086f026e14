#!/usr/bin/env bash
# The Node packages of the browser tests (puppeteer-core at the versions of
# web/test/package-lock.json); does nothing when they are installed from the current lock file.
set -euo pipefail
cd "$(dirname "$0")/../web/test"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
