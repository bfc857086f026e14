// The wah engine as a value of its own: prepare, reset, process, with the 14 parameter integers
// handed in and the meters read out. No plug-in interface and no window: every edition (VST 2,
// VST 3, CLAP, the browser, the offline renderer) runs this same object.
#pragma once

#include <atomic>
#include <cstdint>

#include "parameters.h"

// Tenths of a decibel to a linear amplitude; 0 at or below `floor`. Values above 200 dB are
// taken as 200 dB so that no host value makes a gain infinite.
float tenthDbToGain(int tenthDb, int floor);

// The per-sample factor by which a value falls to a tenth (20 dB) in `ms` milliseconds at
// `rate` Hz; 0 for no time at all (0 ms, or less).
float decayFactor(float rate, int ms);

// The sample rate the engine works at: the host's, unless it is not a usable rate (0 before the
// host has set one, below 1000 Hz, where the tone stage has no room for its 320 Hz corner,
// NaN, or beyond 10 MHz), in which case 44100 Hz.
float usableSampleRate(float rate);

// Lowest Q the band-pass is given: a Q of 0 or below (host values outside 0..1) would divide by
// zero or make the filter unstable.
inline constexpr float kMinimumQ = 0.1f;

// The code the engine runs: SSE2 everywhere, or the same arithmetic in AVX encodings, or in
// AVX-512 ones (sixteen lanes of coefficients at once), on processors that have them (the best
// is chosen when the library loads). All give the same bits.
enum class EnginePath { Baseline, Avx, Avx512 };
EnginePath enginePath();
// For comparisons (tests, benchmarks): false when the processor lacks the path.
bool selectEnginePath(EnginePath path);

struct BiquadState {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// The all-pass's input memory is the band-pass's last output, BiquadState::y1.
struct ToneState {
  float allpassOut = 0, smooth = 0;
};

// What processing reports to a user interface. Processing writes them; the editor reads them,
// counts the clip holds down and clears the peaks, and asks for a fresh input level.
struct WahMeters {
  std::atomic<int> clipHoldL{0}, clipHoldR{0};
  std::atomic<float> outPeakL{0.0f}, outPeakR{0.0f};
  std::atomic<float> inputLevel{0.0f};
  std::atomic<int> inputLevelReset{0};
  // The shaped sweep position of the last sample processed, 0..1.
  std::atomic<float> sweepValue{0.0f};
};

// The processing state: filter memories, sweep, and the values derived from the parameters.
// Audio thread only.
struct WahEngineState {
  float coef[5] = {0, 0, 0, 0, 0};
  BiquadState filterL, filterR;
  ToneState toneL, toneR;
  float sweepState = 0;
  float lfoIncrement = 0;
  float thresholdGain = 0;
  float triggerScale = 0;
  float attackCoef = 0, releaseCoef = 0;
  float allpassCoef = 0;
  float lowFreq = 0, lowQ = 0, lowGain = 0;
  float highFreq = 0, highQ = 0, highGain = 0;
  float outputGain = 0;
  float wetGain = 0, dryGain = 0;

  // What the last preparation was made from. Automation moves one parameter at a time (Wah,
  // block after block), and its powers and tangents need no recomputing for the others.
  struct PreparedFrom {
    bool valid = false;
    float rate = 0;
    int ints[kNumParams] = {};
  } preparedFrom;

  // The derived values of these integers at `rate` (a usable one).
  void prepareFrom(const int (&p)[kNumParams], float rate);
  // triggerScale from Wah and thresholdGain.
  void setTriggerScale(int wahInt);
};

class WahEngine {
 public:
  WahEngine();  // every parameter at its default, at rest, at 44100 Hz
  WahEngine(const WahEngine&) = delete;
  WahEngine& operator=(const WahEngine&) = delete;

  // Set-up, while not processing: the rate and the largest block to come (the engine needs no
  // room of its own for any size); the derived values are made anew and processing starts at
  // rest.
  void prepare(float sampleRate, int32_t maxBlock);
  // Any thread. Unlike prepare, the derived values made from the old rate stay until the next
  // parameter change: the VST 2 edition's host sets its rate this way.
  void setSampleRate(float rate) { sampleRate_.store(rate, std::memory_order_relaxed); }
  float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
  int32_t maxBlock() const { return maxBlock_.load(std::memory_order_relaxed); }

  // Filters back to silence, the sweep back to where the parameters start it, the meters clear.
  // Audio thread, or while not processing.
  void reset();

  // Any thread, including the audio thread: lock- and allocation-free. The integer is taken as
  // it is (callers clamp); the next block picks it up. An index outside 0..13 stores nothing.
  void setParameter(int index, int value);
  int parameter(int index) const;
  // Stores `value` and gives the integer it replaces, in one atomic step.
  int exchangeParameter(int index, int value);
  void setBypass(bool on) { bypass_.store(on ? 1 : 0, std::memory_order_relaxed); }
  bool bypassed() const { return bypass_.load(std::memory_order_relaxed) == 1; }

  // Audio thread: `frames` frames of two channels. The outputs may be the inputs, in place or
  // crossed. Null buffers give nothing, not a crash. Allocates and locks nothing.
  void process(const float* const* inputs, float* const* outputs, int32_t frames);
  // The same, adding to what the outputs hold.
  void processAccumulating(const float* const* inputs, float* const* outputs, int32_t frames);

  WahMeters& meters() { return meters_; }
  const WahMeters& meters() const { return meters_; }
  // For tests and measurements.
  const WahEngineState& state() const { return state_; }
  WahEngineState& state() { return state_; }
  // Makes the derived values from the current integers now (audio thread, or tests).
  void prepareCoefficients();
  // Whether the next block makes them first (a change came since the last preparation).
  bool preparePending() const { return coefficientsDirty.load(std::memory_order_relaxed); }
  void markPreparePending() { coefficientsDirty.store(true, std::memory_order_relaxed); }

 private:
  friend struct WahEngineAccess;

  std::atomic<int> paramInts[kNumParams];
  std::atomic<bool> coefficientsDirty{true};
  std::atomic<int> bypass_{0};
  std::atomic<float> sampleRate_{44100.0f};
  std::atomic<int32_t> maxBlock_{1024};
  WahMeters meters_;
  WahEngineState state_;
};
