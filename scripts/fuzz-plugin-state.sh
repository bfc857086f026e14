#!/usr/bin/env bash
# Fuzzes the saved-state reader for a number of seconds (default 60), starting from written
# states: builds the libFuzzer target with ASan and UBSan and runs it in build/fuzz.
# Usage: scripts/fuzz-plugin-state.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/state-corpus"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -Wall -Wextra -Werror -Ieffect \
  fuzz/fuzz_plugin_state.cpp effect/plugin_state.cpp effect/parameters.cpp \
  -o "$out/fuzz_plugin_state"

# Seeds: the default state and one with names, written by the format's own writer.
clang++ -std=c++17 -Ieffect -x c++ - effect/plugin_state.cpp effect/parameters.cpp \
  -o "$out/write_state_seeds" <<'CPP'
#include <cstdio>
#include "plugin_state.h"
int main(int, char** argv) {
  PluginStateData s;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) { s.currentSetup = 1; s.bypass = true; s.presetBank = "Bank"; s.presetName = "N\xC3\xA9"; }
    const auto bytes = writePluginState(s);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/seed%d", argv[1], k);
    if (FILE* f = std::fopen(path, "wb")) { std::fwrite(bytes.data(), 1, bytes.size(), f); std::fclose(f); }
  }
}
CPP
"$out/write_state_seeds" "$out/state-corpus"

[ "${FUZZ_BUILD_ONLY:-}" ] && exit 0
"$out/fuzz_plugin_state" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
  -artifact_prefix="$out/" -print_final_stats=1 "$out/state-corpus"
