#!/usr/bin/env bash
# Fuzzes the preset file and library for a number of seconds (default 60): builds the libFuzzer
# target with ASan and UBSan and runs it over a working copy of the seed corpus.
# Usage: scripts/fuzz-presets.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -Wall -Wextra -Werror \
  -Ipresets -Ieffect -Itests/unit/presets \
  fuzz/fuzz_presets.cpp presets/data_string.cpp presets/file_encoding.cpp presets/preset_library.cpp \
  presets/preset_location.cpp presets/preset_views.cpp presets/profile_file.cpp presets/std_file_store.cpp \
  presets/text_util.cpp \
  -o "$out/fuzz_presets"

# New inputs go to the working corpus; the seeds in the repository stay as they are.
[ "${FUZZ_BUILD_ONLY:-}" ] && exit 0
"$out/fuzz_presets" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/presets.dict -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" fuzz/corpus
