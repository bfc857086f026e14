// An effect instance made through the entry point, and helpers to run audio through it.
#pragma once

#include <cmath>
#include <vector>

#include "wahwah_effect.h"

namespace enginetest {

// Answers the version query with a non-zero number, without which no instance is created;
// everything else gets 0.
inline intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Both channels are expected to have the same length, since size looks at the left one only.
struct Stereo {
  std::vector<float> l, r;
  Stereo() = default;
  explicit Stereo(size_t n, float v = 0.0f) : l(n, v), r(n, v) {}
  size_t size() const { return l.size(); }
};

// A sine of `freq` Hz and amplitude `amp` on both channels (the right one a little quieter).
inline Stereo sine(size_t n, float freq, float amp, float rate = 44100.0f) {
  Stereo s(n);
  for (size_t i = 0; i < n; ++i) {
    // The phase is computed from the index in double precision instead of being summed up, so long
    // signals do not drift.
    const double v = amp * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / rate);
    s.l[i] = static_cast<float>(v);
    s.r[i] = static_cast<float>(0.8 * v);
  }
  return s;
}

// Reproducible noise in -amp..amp.
inline Stereo noise(size_t n, float amp, unsigned seed = 1) {
  Stereo s(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits of the seed fit a float exactly. Dividing by 2 to the power 23 and
    // subtracting 1 gives -1 up to just below 1. The unsigned multiplication wraps by definition,
    // so a seed repeats the same noise.
    s.l[i] = amp * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    seed = seed * 1664525u + 1013904223u;
    s.r[i] = amp * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return s;
}

struct Effect {
  AEffect* record;
  WahwahEffect* fx;

  explicit Effect(float rate = 44100.0f) : record(createWahwahInstance(host)) {
    fx = static_cast<WahwahEffect*>(record->object);
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, rate);
  }
  ~Effect() { record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f); }
  // The destructor closes the record, so a copy would close it a second time.
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  WahwahEffect* operator->() { return fx; }
  void set(int index, int value) { fx->setParameterInt(index, value); }
  // Value 0 switches the mains off, which clears the processing state but keeps the parameters.
  void suspend() { record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f); }

  // Runs `in` through processReplacing in blocks of `block` frames.
  Stereo run(const Stereo& in, size_t block = 512) {
    Stereo out(in.size());
    for (size_t at = 0; at < in.size(); at += block) {
      // The last block may be shorter: 1100 frames in blocks of 512 run as 512, 512 and 76.
      const size_t n = in.size() - at < block ? in.size() - at : block;
      float* ins[2] = {const_cast<float*>(in.l.data()) + at, const_cast<float*>(in.r.data()) + at};
      float* outs[2] = {out.l.data() + at, out.r.data() + at};
      record->processReplacing(record, ins, outs, static_cast<int32_t>(n));
    }
    return out;
  }
};

// std::fmax ignores a NaN, so a broken sample does not show up in the result; allFinite is the
// check for that. An empty vector gives 0.
inline float largest(const std::vector<float>& v) {
  float m = 0.0f;
  for (float x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

inline bool allFinite(const Stereo& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (!std::isfinite(s.l[i]) || !std::isfinite(s.r[i])) return false;
  return true;
}

}  // namespace enginetest
