#include "demo_signal.h"

#include <cmath>
#include <cstdint>

namespace {

// A plucked string by the Karplus-Strong method: a noise burst circulating in a delay line one
// period long, softened by a two-point average on every pass.
void pluck(std::vector<float>& out, int start, float frequency, float sampleRate, float gain,
           uint32_t& seed) {
  const int period = static_cast<int>(sampleRate / frequency + 0.5f);
  if (period < 2) return;
  std::vector<float> line(static_cast<size_t>(period));
  for (float& v : line) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  const int length = static_cast<int>(out.size());
  size_t pos = 0;
  for (int i = start; i < length; ++i) {
    const size_t next = (pos + 1) % line.size();
    const float v = line[pos];
    line[pos] = 0.498f * (v + line[next]);
    pos = next;
    out[static_cast<size_t>(i)] += gain * v;
  }
}

}  // namespace

StereoSignal pluckedChords(float sampleRate, double seconds, float peak) {
  StereoSignal s;
  const size_t frames = static_cast<size_t>(seconds * sampleRate);
  s.left.assign(frames, 0.0f);
  s.right.assign(frames, 0.0f);

  // E minor, C, G and D, six strings each, strummed down with 18 ms between strings.
  static const float kChords[4][6] = {
      {82.41f, 123.47f, 164.81f, 196.00f, 246.94f, 329.63f},
      {130.81f, 164.81f, 196.00f, 261.63f, 329.63f, 392.00f},
      {98.00f, 123.47f, 146.83f, 196.00f, 246.94f, 392.00f},
      {146.83f, 220.00f, 293.66f, 369.99f, 440.00f, 587.33f},
  };
  uint32_t seed = 20240601u;
  const double strike = 0.75;  // seconds between strums, two per chord
  for (int k = 0; k * strike < seconds; ++k) {
    const float* chord = kChords[(k / 2) % 4];
    const int start = static_cast<int>(k * strike * sampleRate);
    const float accent = k % 2 == 0 ? 1.0f : 0.6f;
    for (int string = 0; string < 6; ++string) {
      const int at = start + static_cast<int>(string * 0.018 * sampleRate);
      // Low strings lean left, high strings right.
      const float pan = static_cast<float>(string) / 5.0f;
      pluck(s.left, at, chord[string], sampleRate, accent * (1.0f - 0.5f * pan), seed);
      pluck(s.right, at, chord[string], sampleRate, accent * (0.5f + 0.5f * pan), seed);
    }
  }

  float largest = 0.0f;
  for (size_t i = 0; i < frames; ++i)
    largest = std::fmax(largest, std::fmax(std::fabs(s.left[i]), std::fabs(s.right[i])));
  if (largest > 0.0f) {
    const float scale = peak / largest;
    for (size_t i = 0; i < frames; ++i) {
      s.left[i] *= scale;
      s.right[i] *= scale;
    }
  }
  return s;
}
