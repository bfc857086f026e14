// The wah chain written the plain way, one sample at a time with the library's sine and cosine:
// the baseline the engine is measured and checked against.
#pragma once

#include "parameters.h"

struct ReferenceWah {
  int ints[kNumParams];
  float sampleRate = 44100.0f;

  // Derived values.
  float lowFreq, highFreq, lowQ, highQ, lowGain, highGain, outputGain, wetGain, dryGain;
  float allpassCoef, lfoIncrement, thresholdGain, triggerScale, attackCoef, releaseCoef;

  // Memories and meters.
  float x1[2], x2[2], y1[2], y2[2], apOut[2], apIn[2], smooth[2];
  float sweepState = 0, sweepValue = 0, peak[2], inputLevel = 0;
  int clipHold[2];

  ReferenceWah();
  void setInt(int index, int value) { ints[index] = value; }
  void prepare();
  // The start values the effect takes at suspend.
  void reset();
  void processReplacing(float* const* inputs, float* const* outputs, int frames);
};
