// A short render of a fixed signal in each sweep mode, through nothing but the AEffect record:
// the native build writes it once as a file, and every build (the DLLs under Wine too) must
// reproduce it.
#pragma once

#include <cstdint>
#include <vector>

#include "vst2.h"

namespace golden {

constexpr int kFrames = 2048;
constexpr int kBlock = 256;
constexpr int kModes = 3;
constexpr float kRate = 44100.0f;
constexpr const char* kFileName = "engine_golden.f32";

// The signal: two triangle tones with a gated noise burst on the left, from float arithmetic and
// an integer generator only, so that every build makes the same samples.
inline void signal(std::vector<float>& left, std::vector<float>& right) {
  left.assign(kFrames, 0.0f);
  right.assign(kFrames, 0.0f);
  uint32_t seed = 12345u;
  float p1 = 0.0f, p2 = 0.0f;
  for (int i = 0; i < kFrames; ++i) {
    p1 += 220.0f / kRate;
    if (p1 >= 1.0f) p1 -= 1.0f;
    p2 += 1375.0f / kRate;
    if (p2 >= 1.0f) p2 -= 1.0f;
    const float t1 = p1 < 0.5f ? 4.0f * p1 - 1.0f : 3.0f - 4.0f * p1;
    const float t2 = p2 < 0.5f ? 4.0f * p2 - 1.0f : 3.0f - 4.0f * p2;
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    const float gate = (i / 512) % 2 == 0 ? 0.6f : 0.05f;
    left[static_cast<size_t>(i)] = 0.3f * t1 + gate * noise;
    right[static_cast<size_t>(i)] = 0.25f * t2 + 0.2f * t1;
  }
}

// Renders the signal through `effect` in `mode`; appends kFrames interleaved stereo frames.
inline void render(AEffect* effect, int mode, std::vector<float>& out) {
  std::vector<float> inL, inR;
  signal(inL, inR);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRate);
  effect->setParameter(effect, 0, static_cast<float>(mode) * 0.5f);  // Mode
  effect->setParameter(effect, 1, 0.2f);                             // Wah 20
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  if (mode == 0) effect->setParameter(effect, 1, 0.9f);  // Manual glides from 20 to 90
  std::vector<float> outL(kFrames), outR(kFrames);
  for (int at = 0; at < kFrames; at += kBlock) {
    float* ins[2] = {inL.data() + at, inR.data() + at};
    float* outs[2] = {outL.data() + at, outR.data() + at};
    effect->processReplacing(effect, ins, outs, kBlock);
  }
  for (int i = 0; i < kFrames; ++i) {
    out.push_back(outL[static_cast<size_t>(i)]);
    out.push_back(outR[static_cast<size_t>(i)]);
  }
}

}  // namespace golden
