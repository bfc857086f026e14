#!/usr/bin/env bash
# Opens the editor of the 32-bit DLL in the test host for a few seconds while audio runs, saves
# what the screen shows of it to $1/editor.bmp and docs/editor.png (the README's picture). The
# host's window is on screen before the editor opens, as in most hosts, and the picture is read
# from the screen without a redraw: a panel that painted wrong shows so here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/out}
mkdir -p "$out" docs
. scripts/wine-env.sh
# The Unix path as Wine's Z: drive sees it (winepath would start Wine without the display).
out=$(cd "$out" && pwd)
shot="Z:${out//\//\\}\\editor.bmp"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/cmake/wine-run.sh" build/win32/bin/wahwah-host.exe \
  show --seconds 3 --screenshot "$shot" dist/win32/kvWahwahVST.dll
convert "$out/editor.bmp" docs/editor.png
echo "editor: $out/editor.bmp, docs/editor.png"
