#include "demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// White noise from -1 to 1 by a linear congruential generator.
float noise(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
}

// A plucked string by the Karplus-Strong method: a noise burst circulating in a delay line one
// period long, softened by a two-point average on every pass.
void pluck(std::vector<float>& out, int start, float frequency, float sampleRate, float gain,
           uint32_t& seed) {
  const int period = static_cast<int>(sampleRate / frequency + 0.5f);
  if (period < 2) return;
  std::vector<float> line(static_cast<size_t>(period));
  for (float& v : line) v = noise(seed);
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

// Scales both channels together so that the larger magnitude of the two is `peak`.
void normalise(StereoSignal& s, float peak) {
  float largest = 0.0f;
  for (size_t i = 0; i < s.left.size(); ++i)
    largest = std::fmax(largest, std::fmax(std::fabs(s.left[i]), std::fabs(s.right[i])));
  if (largest > 0.0f) {
    const float scale = peak / largest;
    for (size_t i = 0; i < s.left.size(); ++i) {
      s.left[i] *= scale;
      s.right[i] *= scale;
    }
  }
}

constexpr double kPi = 3.14159265358979323846;

// A kick drum: a sine falling from about 160 Hz to 50 Hz within a few tens of milliseconds.
void kick(StereoSignal& out, int start, float rate, float gain) {
  const int length = std::min(static_cast<int>(0.45 * rate), out.frames() - start);
  double phase = 0.0;
  for (int i = 0; i < length; ++i) {
    const double t = i / static_cast<double>(rate);
    const double frequency = 50.0 + 110.0 * std::exp(-t / 0.035);
    phase += 2.0 * kPi * frequency / rate;
    const double click = i < rate * 0.003 ? 0.3 * (1.0 - i / (rate * 0.003)) : 0.0;
    const float v = gain * static_cast<float>(std::sin(phase) * std::exp(-t / 0.18) + click);
    out.left[static_cast<size_t>(start + i)] += v;
    out.right[static_cast<size_t>(start + i)] += v;
  }
}

// A snare: a short 185 Hz body and a longer burst of brightened noise.
void snare(StereoSignal& out, int start, float rate, float gain, uint32_t& seed) {
  const int length = std::min(static_cast<int>(0.3 * rate), out.frames() - start);
  float previous = 0.0f;
  for (int i = 0; i < length; ++i) {
    const double t = i / static_cast<double>(rate);
    const float n = noise(seed);
    const float bright = n - 0.6f * previous;  // tilts the noise towards the highs
    previous = n;
    const double body = 0.6 * std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.04);
    const float v = gain * static_cast<float>(body + 0.5 * bright * std::exp(-t / 0.07));
    out.left[static_cast<size_t>(start + i)] += v;
    out.right[static_cast<size_t>(start + i)] += v;
  }
}

// A hi-hat: noise with its lows taken away, closed (short) or open (long).
void hat(StereoSignal& out, int start, float rate, float gain, double decay, uint32_t& seed) {
  const int length = std::min(static_cast<int>(6.0 * decay * rate), out.frames() - start);
  float x1 = 0.0f, x2 = 0.0f;
  for (int i = 0; i < length; ++i) {
    const float n = noise(seed);
    const float high = 0.5f * (n - 2.0f * x1 + x2);  // second difference: a steep high-pass
    x2 = x1;
    x1 = n;
    const float v = gain * high * static_cast<float>(std::exp(-i / (decay * rate)));
    out.left[static_cast<size_t>(start + i)] += 0.4f * v;
    out.right[static_cast<size_t>(start + i)] += v;
  }
}

// One bass note, as a finger plucks it: the harmonics of a string plucked a fifth of the way
// along by a soft fingertip, the upper ones dying away faster, stopped after `held` samples
// with a short fade.
void bassNote(std::vector<float>& out, int start, int held, double frequency, double rate,
              float gain) {
  const int fade = static_cast<int>(0.012 * rate);
  const int length = std::min(held + fade, static_cast<int>(out.size()) - start);
  for (int k = 1; k <= 40 && k * frequency < 3000.0; ++k) {
    // The harmonic by a rotating phasor, its decay folded into the rotation.
    const double step = 2.0 * kPi * k * frequency / rate;
    const double decay = std::exp(-(2.0 + 1.5 * k) / rate);
    const double c = std::cos(step) * decay, s = std::sin(step) * decay;
    // Every fifth harmonic has a node where the string is plucked; the fingertip is a gentle
    // low-pass.
    const double fingered = 1.0 / (1.0 + std::pow(k * frequency / 700.0, 2.0));
    double re = std::fabs(std::sin(k * kPi * 0.2)) / k * fingered, im = 0.0;
    for (int i = 0; i < length; ++i) {
      const double attack = i < rate * 0.004 ? i / (rate * 0.004) : 1.0;
      const double stop = i < held ? 1.0 : 1.0 - static_cast<double>(i - held) / fade;
      out[static_cast<size_t>(start + i)] += gain * static_cast<float>(im * attack * stop);
      const double r = re * c - im * s;
      im = re * s + im * c;
      re = r;
    }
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

  normalise(s, peak);
  return s;
}

StereoSignal drumLoop(float sampleRate, double seconds, float peak) {
  StereoSignal s;
  const size_t frames = static_cast<size_t>(seconds * sampleRate);
  s.left.assign(frames, 0.0f);
  s.right.assign(frames, 0.0f);
  // One bar of sixteenths: K kick, S snare, h closed hat, o open hat; a ghost kick (k) before
  // the second snare.
  static const char kBar[] = "KhhhShhhKhKhSkho";
  const double sixteenth = 60.0 / 120.0 / 4.0;
  uint32_t seed = 20240602u;
  for (int step = 0; step * sixteenth < seconds; ++step) {
    const int at = static_cast<int>(step * sixteenth * sampleRate);
    const char hit = kBar[step % 16];
    if (hit == 'K' || hit == 'k') {
      const float gain = hit == 'K' ? 1.0f : 0.6f;
      kick(s, at, sampleRate, gain);
    }
    if (hit == 'S') snare(s, at, sampleRate, 0.8f, seed);
    // Hats on every eighth, accented on the beat, and where the bar asks for one.
    if (step % 2 == 0 || hit == 'h' || hit == 'o') {
      const float gain = step % 4 == 0 ? 0.35f : 0.22f;
      hat(s, at, sampleRate, gain, hit == 'o' ? 0.12 : 0.018, seed);
    }
  }
  normalise(s, peak);
  return s;
}

StereoSignal bassLine(float sampleRate, double seconds, float peak) {
  StereoSignal s;
  const size_t frames = static_cast<size_t>(seconds * sampleRate);
  s.left.assign(frames, 0.0f);
  // Two bars of eighths over E and A, in Hz; 0 is a rest.
  static const float kLine[16] = {41.20f, 41.20f, 0.0f, 82.41f, 49.00f, 55.00f, 41.20f, 61.74f,
                                  55.00f, 55.00f, 0.0f, 110.0f, 65.41f, 73.42f, 55.00f, 49.00f};
  const double eighth = 60.0 / 100.0 / 2.0;
  for (int k = 0; k * eighth < seconds; ++k) {
    const float frequency = kLine[k % 16];
    if (frequency == 0.0f) continue;
    const int at = static_cast<int>(k * eighth * sampleRate);
    const float accent = k % 2 == 0 ? 1.0f : 0.75f;
    bassNote(s.left, at, static_cast<int>(0.85 * eighth * sampleRate), frequency, sampleRate,
             accent);
  }
  s.right = s.left;
  normalise(s, peak);
  return s;
}

bool demoSignalByName(const std::string& name, DemoSignal& signal) {
  static const struct {
    const char* name;
    DemoSignal signal;
  } kNames[] = {
      {"guitar", DemoSignal::Guitar}, {"drums", DemoSignal::Drums}, {"bass", DemoSignal::Bass}};
  for (const auto& n : kNames)
    if (name == n.name) {
      signal = n.signal;
      return true;
    }
  return false;
}

StereoSignal demoSignal(DemoSignal signal, float sampleRate, double seconds, float peak) {
  switch (signal) {
    case DemoSignal::Drums:
      return drumLoop(sampleRate, seconds, peak);
    case DemoSignal::Bass:
      return bassLine(sampleRate, seconds, peak);
    case DemoSignal::Guitar:
    default:
      return pluckedChords(sampleRate, seconds, peak);
  }
}
