/*
 * Runs a swept resonant filter over stereo blocks, one frame at a time. prepare turns the integer
 * parameters into gains and coefficients, so it must follow a change to ints or sampleRate, while
 * processReplacing still reads mode and wah straight from ints. In each frame the mode moves one
 * sweep state shared by both channels, the sweep sets the filter, and each channel then passes
 * through filter, high-pass, smoothing and dry/wet mix. The memories carry over from block to
 * block until reset.
 */
#include "reference_wah.h"

#include <cmath>

namespace {
float gainOf(int tenthDb, int floor) {
  // Tenths of a decibel to linear gain: -60 is -6 dB and gives about 0.501. At the floor or below,
  // the result is exactly 0.
  return tenthDb > floor ? static_cast<float>(std::pow(10.0, tenthDb * 0.005)) : 0.0f;
}
float decayOf(float rate, int ms) {
  // Factor per sample that leaves a tenth after ms milliseconds: 10 ms at 44100 Hz is 441 samples,
  // or about 0.9948. The test for 0 avoids a division by zero.
  return ms == 0 ? 0.0f : static_cast<float>(std::pow(0.1, 1.0 / (double(rate) * ms * 0.001)));
}
}  // namespace

ReferenceWah::ReferenceWah() {
  for (int i = 0; i < kNumParams; ++i) ints[i] = kParams[i].defaultInt;
  prepare();
  reset();
}

void ReferenceWah::prepare() {
  const int r = static_cast<int>(sampleRate);
  lowFreq = static_cast<float>(ints[kParamLowFreq]);
  highFreq = static_cast<float>(ints[kParamHighFreq]);
  lowQ = static_cast<float>(ints[kParamLowQ]) * 0.1f;
  highQ = static_cast<float>(ints[kParamHighQ]) * 0.1f;
  lowGain = gainOf(ints[kParamLowGain], -1000);
  highGain = gainOf(ints[kParamHighGain], -1000);
  outputGain = gainOf(ints[kParamOutput], -1000) * 4.5f;
  wetGain = static_cast<float>(ints[kParamMix]) * 0.01f;
  dryGain = 1.0f - wetGain;
  const double t = std::tan(1005.3097 / r);
  allpassCoef = static_cast<float>((t - 1) / (t + 1));
  // The integer division cuts the period to whole frames: tempo 120 at 44100 Hz gives 22050. The
  // tempo must not be 0.
  lfoIncrement = 1.0f / static_cast<float>(60 * r / ints[kParamTempo]);
  thresholdGain = gainOf(ints[kParamThreshold], -999);
  triggerScale = static_cast<float>(ints[kParamWah]) * 0.01f / thresholdGain;
  // As one minus the decay, an attack of 0 ms gives 1 and the envelope jumps to its target at
  // once.
  attackCoef = 1.0f - decayOf(sampleRate, ints[kParamAttack]);
  releaseCoef = decayOf(sampleRate, ints[kParamRelease]);
}

void ReferenceWah::reset() {
  for (int c = 0; c < 2; ++c) {
    x1[c] = x2[c] = y1[c] = y2[c] = apOut[c] = apIn[c] = smooth[c] = 0.0f;
    peak[c] = 0.0f;
    clipHold[c] = 0;
  }
  const float wah = static_cast<float>(ints[kParamWah]);
  if (ints[kParamMode] == 0) sweepState = wah * 0.01f;
  // Half the wah lands on the rising side of the triangle: 60 starts at 0.3, which reads as h =
  // 0.6.
  if (ints[kParamMode] == 1) sweepState = wah * 0.005f;
  if (ints[kParamMode] == 2) sweepState = 0.0f;
  sweepValue = 0.0f;
  inputLevel = 0.0f;
}

void ReferenceWah::processReplacing(float* const* inputs, float* const* outputs, int frames) {
  const float invRate = 1.0f / sampleRate;
  const float target = static_cast<float>(ints[kParamWah]) * 0.01f + 1e-30f;
  float blockPeak[2] = {0.0f, 0.0f};
  float level = 0.0f;
  for (int i = 0; i < frames; ++i) {
    // The inaudible offset keeps the recursive memories from fading into subnormal numbers, which
    // are slow on many processors.
    const float xs[2] = {inputs[0][i] + 1e-30f, inputs[1][i] + 1e-30f};
    // Only the left channel feeds the input level and the trigger.
    const float a = std::fabs(xs[0]);
    if (a > level) level = a;

    float h = 0.0f;
    const int mode = ints[kParamMode];
    if (mode == 0) {
      sweepState = sweepState + (target - sweepState) * 0.001f;
      h = sweepState;
    } else if (mode == 1) {
      h = sweepState < 0.5f ? 2.0f * sweepState : 2.0f * (1.0f - sweepState);
      sweepState += lfoIncrement;
      if (sweepState >= 1.0f) sweepState = 0.0f;
    } else {
      const float d = a - thresholdGain;
      float e;
      if (d > 0.0f) {
        e = sweepState + attackCoef * (d * triggerScale - sweepState);
        if (e > 1.0f) e = 1.0f;
      } else {
        e = sweepState * releaseCoef;
        // Snapping to 0 ends the release, which would otherwise keep shrinking towards subnormals.
        if (e < 1e-6f) e = 0.0f;
      }
      sweepState = e;
      h = e;
    }

    // Smooth curve from 0 to 1 with flat ends: h = 0.25 gives 0.15625.
    const float w = h * h * (3.0f - 2.0f * h);
    sweepValue = w;
    // Lowers the gain in mid-sweep: 0.75 at either end, 0.625 at w = 0.5.
    const float g = (((1.0f - w) * (1.0f - w) + w * w) * 0.5f + 1.0f) * 0.5f;
    const float gain = g * (lowGain + w * (highGain - lowGain)) * outputGain;
    const float f = lowFreq + w * (highFreq - lowFreq);
    const float omega = f * invRate * 6.2831855f;
    const float q = lowQ + w * (highQ - lowQ);
    const float alpha = std::sin(omega) / (2.0f * q);
    const float n = 1.0f / (1.0f + alpha);
    const float b0 = alpha * n * gain;
    const float b1 = -1.38f * alpha * n * gain;
    const float b2 = 0.4185f * alpha * n * gain;
    const float fb1 = 2.0f * std::cos(omega) * n;
    const float fb2 = -(1.0f - alpha) * n;

    for (int c = 0; c < 2; ++c) {
      const float x = xs[c];
      const float y = b0 * x + b1 * x1[c] + b2 * x2[c] + fb1 * y1[c] + fb2 * y2[c];
      x2[c] = x1[c];
      x1[c] = x;
      y2[c] = y1[c];
      y1[c] = y;
      const float p = apIn[c] + allpassCoef * (y - apOut[c]) + 1e-30f;
      apOut[c] = p;
      apIn[c] = y;
      // The all-pass leaves very low frequencies unchanged, so subtracting its output cancels them
      // and forms a high-pass.
      const float hp = (y - p) * 0.5f;
      smooth[c] = smooth[c] + (hp - smooth[c]) * 0.7f;
      const float out = smooth[c] * wetGain + x * dryGain;
      if (out > 1.0f || out < -1.0f) clipHold[c] = 6;
      outputs[c][i] = out;
      if (std::fabs(out) > blockPeak[c]) blockPeak[c] = std::fabs(out);
    }
  }
  for (int c = 0; c < 2; ++c)
    if (blockPeak[c] > peak[c]) peak[c] = blockPeak[c];
  // The level is replaced by each block, whereas peak only rises until reset.
  inputLevel = level;
}
