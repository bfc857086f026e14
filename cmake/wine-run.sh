#!/bin/sh
# Runs a Windows program under Wine with the build tree's private prefix.
# Used as CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs the Win32 tests through it.
# Needs an X display for anything that opens a window (.ci/run and scripts/test.sh
# wrap the whole run in one xvfb-run).
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
if [ ! -f "$WINEPREFIX/.ready" ] || [ ! -f "$WINEPREFIX/.unmanaged" ] || [ ! -f "$WINEPREFIX/.fonts" ]; then
  mkdir -p "$WINEPREFIX"
  # One process at a time creates the prefix; others wait for it.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.ready"
    fi
    if [ ! -f "$WINEPREFIX/.unmanaged" ]; then
      # Without a window manager, Wine waits two seconds for every hidden managed window
      # (each closed dialog, message box and menu); unmanaged windows hide at once.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      touch "$WINEPREFIX/.unmanaged"
    fi
    if [ ! -f "$WINEPREFIX/.fonts" ]; then
      # Windows has Arial, which the editor's texts are laid out for; Liberation Sans has the
      # same metrics.
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
      touch "$WINEPREFIX/.fonts"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
