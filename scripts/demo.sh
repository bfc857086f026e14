#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, renders the demo signal through the
# plug-in with its default program (and in every mode) with spectrograms, and shows the editor.
# Results land in out/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/out"
bash scripts/setup.sh
bash scripts/build.sh
mkdir -p "$out"
. scripts/wine-env.sh

echo "== the plug-in as a host sees it (32-bit DLL under Wine)"
xvfb-run -a "$root/cmake/wine-run.sh" build/win32/bin/wahwah-host.exe info dist/win32/kvWahwahVST.dll

echo "== rendering the demo signal"
bash scripts/render-demo.sh "$out"
echo "== the presets menu and the preset manager"
bash scripts/preset-screenshots.sh
echo "== the editor"
bash scripts/show-editor.sh "$out"
echo "== the web page"
bash scripts/build-web.sh "$out/web"
bash scripts/web-test-deps.sh
(cd web/test && node screenshot.js "$out/web" "$root/docs/web-demo.png")
echo "web: open file://$out/web/index.html in a browser, or serve the folder:"
echo "     python3 -m http.server --bind 127.0.0.1 -d $out/web 8000  (then http://127.0.0.1:8000/)"
echo "demo: results in $out"
