// Peak and RMS level of a stereo stream, both channels taken together, in dBFS. Values beyond
// full scale are measured as they are: a float render may go over 0 dBFS, and that is what a
// user needs to see before it clips in the next stage.
#pragma once

#include <cmath>
#include <cstddef>

class LevelMeter {
 public:
  void add(const float* left, const float* right, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
      for (const float v : {left[i], right[i]}) {
        const double a = std::fabs(static_cast<double>(v));
        if (a > peak) peak = a;
        squares += a * a;
      }
    }
    samples += 2 * frames;
  }
  double peakDb() const { return decibels(peak); }
  double rmsDb() const {
    return samples ? decibels(std::sqrt(squares / static_cast<double>(samples))) : kSilence;
  }

 private:
  static constexpr double kSilence = -200.0;
  static double decibels(double v) { return v > 0.0 ? 20.0 * std::log10(v) : kSilence; }
  double peak = 0.0, squares = 0.0;
  size_t samples = 0;
};
