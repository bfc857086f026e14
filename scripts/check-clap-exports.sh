#!/usr/bin/env bash
# check-clap-exports.sh LIBRARY [OBJDUMP]: the CLAP library exports clap_entry and nothing else
# (hosts look it up by that plain name, undecorated on 32-bit Windows too), and a Windows build
# imports system DLLs only.
set -euo pipefail
lib=$1
objdump=${2:-objdump}
[ -f "$lib" ] || { echo "check-clap-exports: $lib is missing"; exit 1; }
status=0
dump=$("$objdump" -p "$lib")
if grep -q 'file format pe' <<<"$dump"; then
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] //p')
  allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|ADVAPI32|SHELL32|OLE32|OLEAUT32|MSVCRT|MSIMG32|SHLWAPI|UXTHEME|WINMM|VERSION)\.DLL$'
  for name in $(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '[:lower:]' '[:upper:]'); do
    [[ "$name" =~ $allowed ]] || { echo "check-clap-exports: $lib imports $name"; status=1; }
  done
else
  exports=$(nm -D --defined-only "$lib" | awk '{print $3}')
fi
exports=$(echo $exports)
if [ "$exports" != "clap_entry" ]; then
  echo "check-clap-exports: $lib exports '$exports', not exactly clap_entry"
  status=1
fi
[ $status = 0 ] && echo "check-clap-exports: $lib exports clap_entry only"
exit $status
