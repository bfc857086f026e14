#!/usr/bin/env bash
# Builds the web page: the engine compiled to WebAssembly with emscripten, the factory presets and
# the page's scripts, into one folder that opens from file:// or any static server.
#
#   bash scripts/build-web.sh [OUT_DIR]     (default out/web)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/out/web}
build="$root/build/web"
mkdir -p "$build" "$out"

if ! command -v emcc >/dev/null; then
  echo "build-web: emcc not found (Debian package emscripten; scripts/setup.sh installs it)" >&2
  exit 1
fi
# Debian's emscripten ships its system libraries prebuilt, in a frozen cache under /usr/share:
# nothing is built into a cache or fetched, and no user needs write access there.
sources=(
  effect/parameters.cpp effect/wah_engine.cpp effect/wahwah_process.cpp
  editor/editor_text.cpp presets/data_string.cpp presets/text_util.cpp
  tools/render/demo_signal.cpp web/wahwah_wasm.cpp
)
# SIMD128 carries the engine's four-lane vectors. WebAssembly has no fused multiply-add and its
# float arithmetic is IEEE single precision lane by lane, so the output equals the native SSE2 and
# AVX code's to the bit (the browser test checks it against wahwah-render).
flags=(
  -std=c++17 -O2 -msimd128 -Wall -Wextra -Werror -Wconversion -Wshadow
  -Ieffect -Ieditor -Ipresets -I. -Itools/render
)
link=(
  --no-entry -sSTANDALONE_WASM -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=4MB -sTOTAL_STACK=256KB
)
emcc "${flags[@]}" "${sources[@]}" "${link[@]}" -o "$build/wahwah.wasm"

# The factory presets exactly as the installer writes them.
cmake -DSOURCE_DIR="$root" -DOUT_FILE="$build/factory_presets.ini" -P web/factory_presets.cmake

python3 web/bundle.py --wasm "$build/wahwah.wasm" --presets "$build/factory_presets.ini" \
  --src web --out "$out"
echo "build-web: $out/index.html"
