#!/bin/sh
# Pictures of the presets menu and the preset manager for the README: builds the 32-bit plug-in
# and the preset-screenshots tool, runs it under Wine on a virtual display over an example
# library, and writes docs/presets-menu.png and docs/preset-manager.png.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j8 --target preset-screenshots
# A prefix of its own, where the dialogs' font is DejaVu Sans with Chinese glyphs linked in
# from Droid Sans Fallback (Debian package fonts-droid-fallback), so the button captions show.
export WAHWAH_WINEPREFIX="$root/build/wineprefix-screenshots"
. scripts/wine-env.sh
if ! fc-list | grep -q "Droid Sans Fallback"; then
  echo "warning: no Droid Sans Fallback font (fonts-droid-fallback): Chinese captions show as boxes" >&2
fi
"$root/cmake/wine-run.sh" reg add \
  'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v "MS Sans Serif" /d "DejaVu Sans" /f >/dev/null 2>&1
"$root/cmake/wine-run.sh" reg add \
  'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v "DejaVu Sans" /t REG_MULTI_SZ /d "DroidSansFallbackFull.ttf,Droid Sans Fallback" /f \
  >/dev/null 2>&1
# The Wine processes of that call belong to no display; the next run must start afresh.
wineserver -w
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Wine sees the Linux root as drive Z:.
windir="Z:$(printf '%s' "$out" | tr '/' '\\')"
xvfb-run -a -s "-screen 0 1024x768x24" "$root/cmake/wine-run.sh" \
  "$root/build/win32/bin/preset-screenshots.exe" "$windir"
mkdir -p docs
convert "$out/presets-menu.bmp" docs/presets-menu.png
convert "$out/preset-manager.bmp" docs/preset-manager.png
echo "wrote docs/presets-menu.png and docs/preset-manager.png"
