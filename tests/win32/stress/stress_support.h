// Shared pieces of the stress programs: the run profile, audio buffers with guard zones, the
// test signals and the checks every output sample must pass.
//
// Profiles: each program runs a short profile by default (a few seconds under Wine, for CI).
// WAHWAH_STRESS_LONG=1 in the environment selects the long one (more audio per case, more
// rounds), e.g.
//   WAHWAH_STRESS_LONG=1 xvfb-run -a ctest --preset win32 -R stress
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parameters.h"
#include "vst2.h"

namespace stress {

inline bool longProfile() {
  const char* v = std::getenv("WAHWAH_STRESS_LONG");
  return v && *v && std::strcmp(v, "0") != 0;
}

// A channel buffer with untouchable zones on both sides: a plug-in that writes past either end
// of what the host gave it changes a guard word.
class GuardedBuffer {
 public:
  static constexpr size_t kGuard = 64;

  explicit GuardedBuffer(size_t frames) : n(frames), store(frames + 2 * kGuard) {
    for (size_t i = 0; i < kGuard; ++i) {
      store[i] = guardValue();
      store[kGuard + n + i] = guardValue();
    }
  }
  float* data() { return store.data() + kGuard; }
  const float* data() const { return store.data() + kGuard; }
  size_t size() const { return n; }
  float& operator[](size_t i) { return data()[i]; }
  float operator[](size_t i) const { return data()[i]; }

  // True when no guard word changed.
  bool guardsIntact() const {
    const uint32_t expected = kGuardBits;
    for (size_t i = 0; i < kGuard; ++i) {
      uint32_t a, b;
      std::memcpy(&a, &store[i], 4);
      std::memcpy(&b, &store[kGuard + n + i], 4);
      if (a != expected || b != expected) return false;
    }
    return true;
  }

 private:
  // A quiet NaN with a payload no arithmetic produces.
  static constexpr uint32_t kGuardBits = 0x7fc0dea1u;
  static float guardValue() {
    float f;
    std::memcpy(&f, &kGuardBits, 4);
    return f;
  }
  size_t n;
  std::vector<float> store;
};

enum class Signal { WhiteNoise, LoudThenSilence, Dc, FullScaleSquare, Subnormal };

inline const char* signalName(Signal s) {
  switch (s) {
    case Signal::WhiteNoise:
      return "white noise";
    case Signal::LoudThenSilence:
      return "silence after loud audio";
    case Signal::Dc:
      return "DC";
    case Signal::FullScaleSquare:
      return "full-scale square";
    case Signal::Subnormal:
      return "subnormal input";
  }
  return "?";
}

inline constexpr Signal kSignals[] = {Signal::WhiteNoise, Signal::LoudThenSilence, Signal::Dc,
                                      Signal::FullScaleSquare, Signal::Subnormal};

// Sample `i` (counted from the start of the run, of `total`) of a signal, per channel.
class SignalSource {
 public:
  SignalSource(Signal s, size_t total, uint32_t seed) : signal(s), total(total), rng(seed) {}

  void fill(float* left, float* right, size_t frames) {
    for (size_t k = 0; k < frames; ++k, ++pos) {
      float l = 0, r = 0;
      switch (signal) {
        case Signal::WhiteNoise:
          l = noise(rng);
          r = noise(rng);
          break;
        case Signal::LoudThenSilence:
          // A quarter of full-scale noise, then digital silence for the rest of the run.
          if (pos < total / 4) {
            l = noise(rng);
            r = noise(rng);
          }
          break;
        case Signal::Dc:
          l = 0.5f;
          r = -0.25f;
          break;
        case Signal::FullScaleSquare:
          l = (pos / 50) % 2 ? 1.0f : -1.0f;
          r = (pos / 73) % 2 ? 1.0f : -1.0f;
          break;
        case Signal::Subnormal:
          // What a host's own denormal-prone processing hands on.
          l = (pos % 2 ? 1e-40f : -3e-42f);
          r = 1e-39f;
          break;
      }
      left[k] = l;
      right[k] = r;
    }
  }

 private:
  Signal signal;
  size_t total;
  size_t pos = 0;
  std::mt19937 rng;
  std::uniform_real_distribution<float> noise{-1.0f, 1.0f};
};

// What is wrong with an output sample, or null when nothing is.
inline const char* sampleFault(float v, float bound) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return "infinity";
  if (std::fpclassify(v) == FP_SUBNORMAL) return "subnormal";
  if (std::fabs(v) > bound) return "beyond the level bound";
  return nullptr;
}

// The first faulty sample of a buffer as a message, or an empty string.
inline std::string firstFault(const float* samples, size_t frames, float bound) {
  for (size_t i = 0; i < frames; ++i) {
    if (const char* fault = sampleFault(samples[i], bound))
      return std::string(fault) + " at sample " + std::to_string(i) + " (" +
             std::to_string(samples[i]) + ")";
  }
  return std::string();
}

// Sets a parameter through the host's path.
inline void setParam(AEffect* e, int index, float value) { e->setParameter(e, index, value); }

}  // namespace stress
