// The floor under the audio path: the chain's recursions (band-pass, all-pass, smoother, with
// the mix they feed) for both channels, with fixed coefficients, in the engine's order of
// operations and nothing else (the output peak, which the engine takes apart from the
// recursions, is left out). The engine cannot run faster than this chain's latency;
// the benchmark measures how close it comes.
#pragma once

#include <cstdint>

#include "wah_chain.h"

struct RecursionFloor {
  RecursionFloor();
  // Replacing processing of a stereo block; `avx` runs the AVX encodings (false where the
  // processor lacks them).
  void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
               bool avx);
  static bool haveAvx();

  wahchain::StereoChain chain;
};
