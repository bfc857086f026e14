#!/usr/bin/env bash
# The plug-in must import Windows system DLLs only: its runtime is linked in statically.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|ADVAPI32|SHELL32|OLE32|OLEAUT32|MSVCRT|MSIMG32|SHLWAPI|UXTHEME|WINMM|VERSION)\.DLL$'
status=0
for arch in win32 win64; do
  dll="dist/$arch/kvWahwahVST.dll"
  [ -f "$dll" ] || { echo "check-imports: $dll is missing"; status=1; continue; }
  tool=$([ "$arch" = win32 ] && echo i686-w64-mingw32-objdump || echo x86_64-w64-mingw32-objdump)
  imports=$($tool -p "$dll" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
  exports=$($tool -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
  for name in $imports; do
    if ! [[ "$name" =~ $allowed ]]; then echo "check-imports: $dll imports $name"; status=1; fi
  done
  for sym in VSTPluginMain main; do
    grep -qE "\] $sym\$" <<<"$exports" || { echo "check-imports: $dll does not export $sym"; status=1; }
  done
  echo "check-imports: $dll imports $(echo $imports | tr ' ' ',')"
  # The VST 3 module (its exports are checked when it is linked).
  sub=$([ "$arch" = win32 ] && echo x86-win || echo x86_64-win)
  module="dist/$arch/kvWahwah.vst3/Contents/$sub/kvWahwah.vst3"
  [ -f "$module" ] || { echo "check-imports: $module is missing"; status=1; continue; }
  imports=$($tool -p "$module" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
  for name in $imports; do
    if ! [[ "$name" =~ $allowed ]]; then echo "check-imports: $module imports $name"; status=1; fi
  done
  echo "check-imports: $module imports $(echo $imports | tr ' ' ',')"
done
exit $status
