// The built-in demo signal: a few seconds of strummed, plucked guitar chords, the same on every
// machine (its noise comes from a fixed-seed generator, not from the system).
#pragma once

#include <vector>

struct StereoSignal {
  std::vector<float> left, right;
  int frames() const { return static_cast<int>(left.size()); }
};

// `seconds` of chords at `sampleRate`, peaking at `peak`.
StereoSignal pluckedChords(float sampleRate, double seconds, float peak = 0.5f);
