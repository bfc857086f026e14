#!/bin/bash
# Times the 32- and the 64-bit plug-in DLL under Wine, in turns within one run, and prints
# their ratios: processReplacing per mode at 512- and 16-frame blocks, and the editor's full
# repaint and meter tick. Each figure is the fastest over all turns.
#   scripts/timing.sh [TURNS]     (default 3; needs build/win32 and build/win64 built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
turns=${1:-3}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for bits in 32 64; do
  [ -x "$root/build/win$bits/bin/wahwah-timing.exe" ] ||
    { echo "timing: build/win$bits/bin/wahwah-timing.exe is missing" >&2; exit 1; }
done
for turn in $(seq "$turns"); do
  for bits in 32 64; do
    if ! "$root/cmake/wine-run.sh" "$root/build/win$bits/bin/wahwah-timing.exe" >>"$out/$bits" \
      2>"$out/errors"; then
      echo "timing: the $bits-bit program failed:" >&2
      grep -v '^wine\|fixme\|^err:' "$out/errors" >&2 || true
      exit 1
    fi
  done
done
awk '
  FNR == 1 { bits = (FILENAME ~ /32$/) ? 32 : 64 }
  $1 == "process" { k = $2 " " $3; v = $4 }
  $1 == "editor" && $2 == "repaint" { k = "repaint"; v = $3 }
  $1 == "editor" && $2 == "tick" { k = "tick"; v = $3; handler[bits] = $5 }
  $1 == "process" || ($1 == "editor" && $2 != "none") {
    if (!((k, bits) in best) || v < best[k, bits]) {
      best[k, bits] = v
      if (k == "tick") bestHandler[bits] = handler[bits]
    }
    if (!(k in seen)) { seen[k] = 1; order[++n] = k }
  }
  END {
    printf "%-16s %10s %10s %12s\n", "processing", "32-bit", "64-bit", "32 vs 64"
    for (i = 1; i <= n; ++i) {
      k = order[i]
      if (k == "repaint" || k == "tick") continue
      printf "%-16s %10.2f %10.2f %12.3f\n", k, best[k, 32], best[k, 64], best[k, 32] / best[k, 64]
    }
    printf "(ns per stereo frame)\n%-16s %10s %10s\n", "editor", "32-bit", "64-bit"
    printf "%-16s %10.1f %10.1f   (us, one full repaint)\n", "repaint", best["repaint", 32], best["repaint", 64]
    printf "%-16s %10.1f %10.1f   (us, one meter tick with its repaint)\n", "tick", best["tick", 32], best["tick", 64]
    printf "%-16s %10.1f %10.1f   (us of the tick in its handler, the rest painting)\n", "tick handler", bestHandler[32], bestHandler[64]
    printf "%-16s %9.3f%% %9.3f%%   (of one core, one tick per 75 ms)\n", "tick load", best["tick", 32] / 750, best["tick", 64] / 750
  }' "$out/32" "$out/64"
