// The audio path: derived values, the sweep modes, the per-sample chain, the meters, and the
// engine's behaviour under what hosts send.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <limits>

#include "demo_signal.h"
#include "engine_fixture.h"
#include "reference_wah.h"
#include "wah_engine.h"

namespace {

using enginetest::Effect;
using enginetest::Stereo;

// Runs one block of `n` silent frames (to trigger a preparation or a sweep step).
void silentBlock(Effect& e, int n = 1) { e.run(Stereo(static_cast<size_t>(n))); }

TEST(DerivedValues, DefaultProgramAt44100) {
  Effect e;
  e->wahEngine().prepareCoefficients();
  const double t = std::tan(1005.3097 / 44100.0);
  EXPECT_NEAR(e->wahEngine().state().allpassCoef, (t - 1) / (t + 1), 1e-7);
  EXPECT_NEAR(e->wahEngine().state().allpassCoef, -0.95542, 1e-5);
  EXPECT_FLOAT_EQ(e->wahEngine().state().thresholdGain, 0.1f);
  EXPECT_FLOAT_EQ(e->wahEngine().state().triggerScale, 5.0f);
  EXPECT_NEAR(e->wahEngine().state().attackCoef, 0.000261, 1e-6);
  EXPECT_NEAR(e->wahEngine().state().releaseCoef, 0.999826, 1e-6);
  EXPECT_EQ(e->wahEngine().state().lfoIncrement, 1.0f / 22050.0f);
  EXPECT_FLOAT_EQ(e->wahEngine().state().outputGain, static_cast<float>(std::pow(10.0, 0.6) * 4.5));
  EXPECT_FLOAT_EQ(e->wahEngine().state().lowQ, 7.4f);
  EXPECT_FLOAT_EQ(e->wahEngine().state().highQ, 2.5f);
  EXPECT_FLOAT_EQ(e->wahEngine().state().lowGain, static_cast<float>(std::pow(10.0, -11 * 0.005)));
  EXPECT_FLOAT_EQ(e->wahEngine().state().wetGain, 1.0f);
  EXPECT_FLOAT_EQ(e->wahEngine().state().dryGain, 0.0f);
  EXPECT_FALSE(e->wahEngine().preparePending());
}

TEST(DerivedValues, SingleParameters) {
  struct Case {
    int index, value;
    float WahEngineState::*field;
    double expected;
  };
  const Case cases[] = {
      {kParamOutput, 0, &WahEngineState::outputGain, 4.5},
      {kParamAttack, 10, &WahEngineState::attackCoef, 1.0 - std::pow(0.1, 1.0 / 441.0)},
      {kParamRelease, 2000, &WahEngineState::releaseCoef, std::pow(0.1, 1.0 / 88200.0)},
      {kParamTempo, 7, &WahEngineState::lfoIncrement, 1.0 / 378000.0},
      {kParamTempo, 300, &WahEngineState::lfoIncrement, 1.0 / 8820.0},
      {kParamThreshold, -600, &WahEngineState::thresholdGain, 0.001},
      {kParamThreshold, 0, &WahEngineState::thresholdGain, 1.0},
      {kParamLowGain, -120, &WahEngineState::lowGain, std::pow(10.0, -0.6)},
      {kParamMix, 30, &WahEngineState::dryGain, 0.7},
  };
  for (const Case& c : cases) {
    Effect e;
    e.set(c.index, c.value);
    e->wahEngine().prepareCoefficients();
    EXPECT_NEAR(e->wahEngine().state().*c.field, c.expected, 1e-6 * std::fabs(c.expected) + 1e-7)
        << "parameter " << c.index << " = " << c.value;
  }
}

TEST(DerivedValues, LaterPreparationsEqualFreshOnes) {
  // One effect prepared again after each change, against a fresh effect with the same settings.
  struct Change {
    int index, value;
    float rate;
  };
  // Wah alone, at one rate, takes the short way; with anything else, or a new rate, the long.
  const Change changes[] = {
      {kParamLowGain, -60, 44100.0f}, {kParamOutput, 300, 44100.0f},
      {kParamWah, 10, 44100.0f},      {kParamThreshold, -450, 44100.0f},
      {kParamWah, 70, 44100.0f},      {kParamWah, 70, 44100.0f},
      {kParamMix, 30, 44100.0f},      {kParamLowFreq, 800, 44100.0f},
      {kParamHighQ, 50, 44100.0f},    {kParamWah, 20, 22050.0f},
      {kParamAttack, 500, 48000.0f},  {kParamRelease, 20, 48000.0f},
      {kParamHighGain, 55, 96000.0f}, {kParamTempo, 33, 96000.0f},
      {kParamWah, 0, 96000.0f},
  };
  Effect e;
  e->wahEngine().prepareCoefficients();
  int ints[kNumParams];
  for (int i = 0; i < kNumParams; ++i) ints[i] = kParams[i].defaultInt;
  for (const Change& c : changes) {
    ints[c.index] = c.value;
    e->setSampleRate(c.rate);
    e.set(c.index, c.value);
    e->wahEngine().prepareCoefficients();
    Effect fresh(c.rate);
    for (int i = 0; i < kNumParams; ++i) fresh.set(i, ints[i]);
    fresh->wahEngine().prepareCoefficients();
    for (float WahEngineState::*field :
         {&WahEngineState::lowGain, &WahEngineState::highGain, &WahEngineState::outputGain,
          &WahEngineState::allpassCoef, &WahEngineState::lfoIncrement,
          &WahEngineState::thresholdGain, &WahEngineState::triggerScale,
          &WahEngineState::attackCoef, &WahEngineState::releaseCoef, &WahEngineState::lowFreq,
          &WahEngineState::lowQ, &WahEngineState::highFreq, &WahEngineState::highQ,
          &WahEngineState::wetGain, &WahEngineState::dryGain})
      EXPECT_EQ(e->wahEngine().state().*field, fresh->wahEngine().state().*field)
          << "after parameter " << c.index;
  }
}

// The band-pass coefficients at the two ends of the sweep, from a Manual position held there.
void coefficientsAt(int wah, float rate, float out[5]) {
  Effect e(rate);
  e.set(kParamMode, kModeManual);
  e.set(kParamWah, wah);
  e.suspend();
  silentBlock(e);
  std::memcpy(out, e->wahEngine().state().coef, 5 * sizeof(float));
}

// The feedback pair follows from w = 2 pi f / 44100 and alpha = sin(w) / (2 Q). At 2020 Hz and Q
// 2.5, alpha is 0.05677, so coef[3] = 2 cos(w) / (1 + alpha) = 1.81472 and coef[4] = -(1 - alpha)
// / (1 + alpha) = -0.89256.
TEST(WahFilter, CoefficientsAtBothEndsOfTheDefaultProgram) {
  float low[5], high[5];
  coefficientsAt(0, 44100.0f, low);
  coefficientsAt(100, 44100.0f, high);
  // b0 already contains all the gains: alpha / (1 + alpha) = 0.007476 at 784 Hz and Q 7.4, times
  // 0.75 for the sweep, 17.92 for the output and 0.881 for Low Gain, gives 0.0885. The next two
  // are -1.38 and 0.4185 times b0.
  const double expectedLow[5] = {0.088493, -0.12212, 0.037034, 1.97268, -0.98505};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(low[i], expectedLow[i], 2e-5) << i;
  EXPECT_NEAR(high[0], 0.57333, 2e-5);
  EXPECT_NEAR(high[1], -1.38 * 0.57333, 3e-5);
  EXPECT_NEAR(high[2], 0.4185 * 0.57333, 2e-5);
  EXPECT_NEAR(high[3], 1.81472, 2e-5);
  EXPECT_NEAR(high[4], -0.89256, 2e-5);
}

TEST(WahFilter, GainFactorAlongTheSweepWithEqualSettings) {
  // Low and High alike: the band-pass stands still, only g moves b0.
  auto b0At = [](int wah, float* fb) {
    Effect e;
    e.set(kParamMode, kModeManual);
    e.set(kParamLowFreq, 1000);
    e.set(kParamHighFreq, 1000);
    e.set(kParamLowQ, 40);
    e.set(kParamHighQ, 40);
    e.set(kParamLowGain, 0);
    e.set(kParamHighGain, 0);
    e.set(kParamWah, wah);
    e.suspend();
    silentBlock(e);
    fb[0] = e->wahEngine().state().coef[3];
    fb[1] = e->wahEngine().state().coef[4];
    return e->wahEngine().state().coef[0];
  };
  float fbLow[2], fbMid[2], fbHigh[2];
  const float atLow = b0At(0, fbLow);
  EXPECT_NEAR(b0At(50, fbMid) / atLow * 0.75f, 0.625f, 1e-6f);
  EXPECT_NEAR(b0At(100, fbHigh) / atLow * 0.75f, 0.75f, 1e-6f);
  EXPECT_EQ(fbLow[0], fbMid[0]);
  EXPECT_EQ(fbLow[1], fbHigh[1]);
}

// Magnitude of the whole chain (band-pass, high-pass from the all-pass, smoother) at `freq`,
// from the effect's own coefficients.
double chainGain(const WahwahEffect& fx, double freq, double rate) {
  using C = std::complex<double>;
  const C z1 = std::polar(1.0, -2.0 * M_PI * freq / rate);  // z^-1
  const C band =
      (double(fx.wahEngine().state().coef[0]) + double(fx.wahEngine().state().coef[1]) * z1 +
       double(fx.wahEngine().state().coef[2]) * z1 * z1) /
      (1.0 - double(fx.wahEngine().state().coef[3]) * z1 -
       double(fx.wahEngine().state().coef[4]) * z1 * z1);
  const double c = fx.wahEngine().state().allpassCoef;
  const C allpass = (c + z1) / (1.0 + c * z1);
  const C smoother = 0.7 / (1.0 - 0.3 * z1);
  return std::abs(band * (1.0 - allpass) * 0.5 * smoother);
}

// Measures the gain from audio alone, independently of chainGain. A new effect per call keeps one
// frequency's ringing out of the next measurement.
double measuredGain(int wah, double freq) {
  Effect e;
  e.set(kParamMode, kModeManual);
  e.set(kParamWah, wah);
  e.suspend();
  const float amp = 0.01f;
  const Stereo out = e.run(enginetest::sine(44100, static_cast<float>(freq), amp));
  // The last quarter second, long after the filter has settled.
  float peak = 0.0f;
  for (size_t i = 33075; i < out.size(); ++i) peak = std::fmax(peak, std::fabs(out.l[i]));
  return peak / amp;
}

TEST(WahFilter, SineGainAtTheBandCentreAtBothEnds) {
  // 784 and 2020 Hz are the default Low Freq and High Freq, where Wah 0 and Wah 100 hold the
  // band-pass.
  for (const auto& [wah, centre] : {std::pair{0, 784.0}, std::pair{100, 2020.0}}) {
    Effect e;
    e.set(kParamMode, kModeManual);
    e.set(kParamWah, wah);
    e.suspend();
    // chainGain reads coef, which must first be computed for this position by running a frame.
    silentBlock(e);
    const double model = chainGain(*e.fx, centre, 44100.0);
    const double atCentre = measuredGain(wah, centre);
    EXPECT_NEAR(atCentre, model, 0.02 * model) << "Wah " << wah;
    // A band-pass: two octaves away on either side the gain is far lower.
    EXPECT_LT(measuredGain(wah, centre / 4), 0.5 * atCentre) << "Wah " << wah;
    EXPECT_LT(measuredGain(wah, centre * 4), 0.5 * atCentre) << "Wah " << wah;
  }
}

TEST(WahFilter, MixZeroGivesTheInputPlusTheOffset) {
  Effect e;
  e.set(kParamMix, 0);
  const Stereo in = enginetest::noise(3000, 0.5f);
  const Stereo out = e.run(in, 256);
  for (size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(out.l[i], in.l[i] + 1e-30f) << i;
    ASSERT_EQ(out.r[i], in.r[i] + 1e-30f) << i;
  }
  EXPECT_GT(e->wahEngine().meters().sweepValue, 0.0f);
  EXPECT_EQ(e->wahEngine().meters().outPeakL, enginetest::largest(out.l));
  EXPECT_EQ(e->wahEngine().meters().outPeakR, enginetest::largest(out.r));
}

TEST(WahFilter, ClipCounterAboveOneOnly) {
  struct Case {
    float left, right;
    int clipL, clipR;
  };
  const Case cases[] = {
      {1.0f, -1.0f, 0, 0},
      {1.0000001f, 0.5f, 6, 0},
      {0.5f, 1.5f, 0, 6},
      {-1.0000001f, -1.0f, 6, 0},
  };
  for (const Case& c : cases) {
    Effect e;
    e.set(kParamMix, 0);  // the output is the input
    Stereo in(16, 0.0f);
    in.l[7] = c.left;
    in.r[9] = c.right;
    e.run(in);
    EXPECT_EQ(e->wahEngine().meters().clipHoldL, c.clipL) << c.left;
    EXPECT_EQ(e->wahEngine().meters().clipHoldR, c.clipR) << c.right;
  }
}

TEST(Meters, PeaksAndClipsFindTheLoudestOutputWhereverItFallsInTheBlock) {
  // The peaks are taken from the outputs apart from the recursions, a group of samples at a
  // time, and the block's last group inside them: every place in a block must count.
  for (size_t frames : {1, 16, 49, 64, 300, 512}) {
    for (size_t at : {0, 15, 16, 47, 48, 63, 64, 130, 299, 511}) {
      if (at >= frames) continue;
      Effect e;
      e.set(kParamMix, 0);  // the output is the input
      Stereo in(frames, 0.01f);
      in.l[at] = 1.5f;
      in.r[(at * 7 + 3) % frames] = -0.8f;
      const Stereo out = e.run(in, frames);
      EXPECT_EQ(e->wahEngine().meters().outPeakL, enginetest::largest(out.l))
          << frames << " frames, loudest at " << at;
      EXPECT_EQ(e->wahEngine().meters().outPeakR, enginetest::largest(out.r))
          << frames << " frames, loudest at " << at;
      EXPECT_EQ(e->wahEngine().meters().clipHoldL, 6) << frames << " frames, loudest at " << at;
      EXPECT_EQ(e->wahEngine().meters().clipHoldR, 0) << frames << " frames, loudest at " << at;
    }
  }
}

TEST(WahFilter, BypassInBothEntryPoints) {
  for (bool accumulate : {false, true}) {
    Effect e;
    e.run(enginetest::noise(1000, 0.5f));  // some state to keep
    e->setBypass(true);
    e->wahEngine().meters().inputLevel = 0.4f;
    const BiquadState filter = e->wahEngine().state().filterL;
    const ToneState tone = e->wahEngine().state().toneR;
    const float sweep = e->wahEngine().state().sweepState;
    const float peak = e->wahEngine().meters().outPeakL;
    const Stereo in = enginetest::noise(300, 0.9f, 7);
    Stereo out(300, 0.25f);
    float* ins[2] = {const_cast<float*>(in.l.data()), const_cast<float*>(in.r.data())};
    float* outs[2] = {out.l.data(), out.r.data()};
    if (accumulate)
      e.record->process(e.record, ins, outs, 300);
    else
      e.record->processReplacing(e.record, ins, outs, 300);
    for (size_t i = 0; i < 300; ++i) {
      ASSERT_EQ(out.l[i], accumulate ? 0.25f + in.l[i] : in.l[i]);
      ASSERT_EQ(out.r[i], accumulate ? 0.25f + in.r[i] : in.r[i]);
    }
    EXPECT_EQ(e->wahEngine().meters().inputLevel, 0.0f);
    EXPECT_EQ(std::memcmp(&filter, &e->wahEngine().state().filterL, sizeof filter), 0);
    EXPECT_EQ(std::memcmp(&tone, &e->wahEngine().state().toneR, sizeof tone), 0);
    EXPECT_EQ(e->wahEngine().state().sweepState, sweep);
    EXPECT_EQ(e->wahEngine().meters().outPeakL, peak);
  }
}

// Two equal effects get the same input in the same pieces, seven of 100 frames and a last one of
// 77. Both must do identical arithmetic up to the final store, since the sums are compared
// exactly.
TEST(WahFilter, AccumulatingAddsWhatReplacingWrites) {
  Effect a, b;
  const Stereo in = enginetest::noise(777, 0.5f);
  const Stereo replaced = a.run(in, 100);
  Stereo added(777, 0.125f);
  for (size_t at = 0; at < 777; at += 100) {
    const int n = static_cast<int>(std::min<size_t>(100, 777 - at));
    float* ins[2] = {const_cast<float*>(in.l.data()) + at, const_cast<float*>(in.r.data()) + at};
    float* outs[2] = {added.l.data() + at, added.r.data() + at};
    b.record->process(b.record, ins, outs, n);
  }
  for (size_t i = 0; i < 777; ++i) {
    ASSERT_EQ(added.l[i], 0.125f + replaced.l[i]) << i;
    ASSERT_EQ(added.r[i], 0.125f + replaced.r[i]) << i;
  }
}

TEST(WahFilter, SilenceAfterSuspendStaysNearTheOffset) {
  Effect e;
  e.run(enginetest::noise(5000, 0.9f));
  // Clears what the loud noise left in the filter memories; otherwise they would ring on into the
  // silent block, far above the limit below.
  e.suspend();
  const Stereo out = e.run(Stereo(4096));
  EXPECT_LT(enginetest::largest(out.l), 1e-25f);
  EXPECT_LT(enginetest::largest(out.r), 1e-25f);
}

// Hosts may pass one buffer as both input and output, so a frame's input has to be read before its
// output is stored. The last piece here is 2 frames long, after six of 333.
TEST(WahFilter, SameBuffersForInputAndOutput) {
  Effect a, b;
  const Stereo in = enginetest::noise(2000, 0.5f);
  const Stereo apart = a.run(in, 333);
  Stereo inPlace = in;
  for (size_t at = 0; at < 2000; at += 333) {
    const int n = static_cast<int>(std::min<size_t>(333, 2000 - at));
    float* io[2] = {inPlace.l.data() + at, inPlace.r.data() + at};
    b.record->processReplacing(b.record, io, io, n);
  }
  EXPECT_EQ(inPlace.l, apart.l);
  EXPECT_EQ(inPlace.r, apart.r);
}

TEST(WahFilter, BlockSizeDoesNotChangeTheOutput) {
  const StereoSignal demo = pluckedChords(44100.0f, 0.5);
  Stereo in;
  in.l = demo.left;
  in.r = demo.right;
  for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
    Effect first;
    first.set(kParamMode, mode);
    first.suspend();
    const Stereo expected = first.run(in, 64);
    for (size_t block : {1, 7, 16, 49, 113, 512, 4096}) {
      Effect e;
      e.set(kParamMode, mode);
      e.suspend();
      const Stereo out = e.run(in, block);
      EXPECT_EQ(out.l, expected.l) << "mode " << mode << ", blocks of " << block;
      EXPECT_EQ(out.r, expected.r) << "mode " << mode << ", blocks of " << block;
      EXPECT_EQ(e->wahEngine().meters().sweepValue, first->wahEngine().meters().sweepValue);
    }
  }
}

TEST(WahFilter, EngineMatchesTheStraightforwardChain) {
  // The higher the rate, the closer the band-pass poles sit to the unit circle and the more a
  // one-ulp difference in a coefficient shows in the output.
  for (const auto& [rate, tolerance] : {std::pair{22050.0f, 1e-5f}, std::pair{44100.0f, 1e-5f},
                                        std::pair{48000.0f, 1e-5f}, std::pair{96000.0f, 3e-5f}}) {
    const StereoSignal demo = pluckedChords(rate, 1.0);
    Stereo in;
    in.l = demo.left;
    in.r = demo.right;
    for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
      Effect e(rate);
      e.set(kParamMode, mode);
      e.suspend();
      ReferenceWah ref;
      ref.sampleRate = rate;
      ref.setInt(kParamMode, mode);
      ref.prepare();
      ref.reset();
      Stereo expected(in.size());
      for (size_t at = 0; at < in.size(); at += 512) {
        const int n = static_cast<int>(std::min<size_t>(512, in.size() - at));
        float* ins[2] = {in.l.data() + at, in.r.data() + at};
        float* outs[2] = {expected.l.data() + at, expected.r.data() + at};
        ref.processReplacing(ins, outs, n);
      }
      const Stereo out = e.run(in, 512);
      const float peak =
          std::fmax(enginetest::largest(expected.l), enginetest::largest(expected.r));
      float diff = 0.0f;
      for (size_t i = 0; i < in.size(); ++i)
        diff = std::fmax(diff, std::fmax(std::fabs(out.l[i] - expected.l[i]),
                                         std::fabs(out.r[i] - expected.r[i])));
      EXPECT_LE(diff, tolerance * peak) << "mode " << mode << " at " << rate << " Hz";
      EXPECT_NEAR(e->wahEngine().meters().sweepValue, ref.sweepValue, 1e-6f);
      EXPECT_NEAR(e->wahEngine().meters().outPeakL, ref.peak[0], 1e-5f * peak);
    }
  }
}

TEST(WahFilter, AllCodePathsGiveTheSameBits) {
  const EnginePath chosen = enginePath();
  if (!selectEnginePath(EnginePath::Avx)) GTEST_SKIP() << "no AVX on this processor";
  const StereoSignal demo = pluckedChords(44100.0f, 0.5);
  Stereo in;
  in.l = demo.left;
  in.r = demo.right;
  for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
    Stereo base;
    for (EnginePath path : {EnginePath::Baseline, EnginePath::Avx, EnginePath::Avx512}) {
      if (!selectEnginePath(path)) continue;  // AVX-512 where the processor has it
      Effect e;
      e.set(kParamMode, mode);
      e.suspend();
      const Stereo out = e.run(in, 300);
      if (path == EnginePath::Baseline) {
        base = out;
        continue;
      }
      EXPECT_EQ(out.l, base.l) << "mode " << mode << ", path " << static_cast<int>(path);
      EXPECT_EQ(out.r, base.r) << "mode " << mode << ", path " << static_cast<int>(path);
    }
  }
  selectEnginePath(chosen);
}

TEST(WahFilter, SampleRateChangeReachesTheAngleAtOnceAndTheToneStageAtPreparation) {
  Effect e;
  e.set(kParamMode, kModeManual);
  e.set(kParamWah, 0);
  e.suspend();
  silentBlock(e);
  const float allpassAt44100 = e->wahEngine().state().allpassCoef;
  float at48000[5];
  coefficientsAt(0, 48000.0f, at48000);

  e.record->dispatcher(e.record, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  silentBlock(e);
  EXPECT_FLOAT_EQ(e->wahEngine().state().coef[3], at48000[3]);
  EXPECT_EQ(e->wahEngine().state().allpassCoef, allpassAt44100);

  e.set(kParamWah, 0);  // any parameter change prepares again
  silentBlock(e);
  Effect fresh(48000.0f);
  fresh->wahEngine().prepareCoefficients();
  EXPECT_EQ(e->wahEngine().state().allpassCoef, fresh->wahEngine().state().allpassCoef);
  EXPECT_EQ(e->wahEngine().state().lfoIncrement, 1.0f / 24000.0f);
}

TEST(Meters, EditorFacingStateStartsSafe) {
  Effect e;
  for (int i = 0; i < kNumParams; ++i) {
    EXPECT_EQ(e->otherSetup[i], kParams[i].defaultInt) << i;
    EXPECT_EQ(e->undoSetup[i], kParams[i].defaultInt) << i;
  }
  EXPECT_EQ(e->undoParam, -2);
  EXPECT_FALSE(e->isBypassed());
  EXPECT_EQ(e->currentSetup, 0);
  EXPECT_EQ(e->wahEngine().meters().clipHoldL + e->wahEngine().meters().clipHoldR + e->clipShownL +
                e->clipShownR,
            0);
  EXPECT_EQ(e->wahEngine().meters().outPeakL + e->wahEngine().meters().outPeakR +
                e->wahEngine().meters().inputLevel + e->wahEngine().meters().sweepValue,
            0.0f);
  EXPECT_EQ(e->wahEngine().meters().inputLevelReset, 0);
}

TEST(Meters, InputLevelIsTheBlocksLargestLeftMagnitude) {
  Effect e;
  Stereo loud(64, 0.1f);
  loud.l[10] = -0.7f;
  loud.r[20] = 0.95f;  // the right channel does not count
  e.run(loud);
  EXPECT_FLOAT_EQ(e->wahEngine().meters().inputLevel, 0.7f);

  e.run(Stereo(64, 0.2f));
  EXPECT_FLOAT_EQ(e->wahEngine().meters().inputLevel, 0.7f);  // a quieter block keeps the level
  e->wahEngine().meters().inputLevelReset = 1;
  e.run(Stereo(64, 0.2f));
  EXPECT_FLOAT_EQ(e->wahEngine().meters().inputLevel,
                  0.2f);  // unless the editor asked for a fresh one
  EXPECT_EQ(e->wahEngine().meters().inputLevelReset, 0);

  e->wahEngine().meters().inputLevelReset = 1;
  float* none[2] = {nullptr, nullptr};
  e.record->processReplacing(e.record, none, none, 0);
  EXPECT_EQ(e->wahEngine().meters().inputLevel, 0.0f);
}

TEST(Meters, EmptyAndNegativeBlocksWriteNothingButStillPrepare) {
  for (int32_t frames : {0, -1, -4096, std::numeric_limits<int32_t>::min()}) {
    Effect e;
    e->wahEngine().meters().inputLevel = 0.3f;
    e.set(kParamLowFreq, 500);
    std::vector<float> l(8, 9.0f), r(8, 9.0f);
    float* buffers[2] = {l.data(), r.data()};
    e.record->processReplacing(e.record, buffers, buffers, frames);
    e.record->process(e.record, buffers, buffers, frames);
    EXPECT_EQ(l, std::vector<float>(8, 9.0f)) << frames;
    EXPECT_FALSE(e->wahEngine().preparePending()) << frames;
    EXPECT_EQ(e->wahEngine().state().lowFreq, 500.0f);
    EXPECT_EQ(e->wahEngine().meters().inputLevel,
              0.3f);  // a level of 0 lowers nothing without a reset
  }
}

TEST(Sweep, AutoStartsAtWahAndWrapsToExactlyZero) {
  Effect e;
  e.set(kParamTempo, 300);  // 8820 samples per beat
  e.suspend();              // Auto, Wah 50: phase 0.25, h = 0.5 and rising
  Stereo one(1);
  e.run(one);
  EXPECT_FLOAT_EQ(e->wahEngine().meters().sweepValue, 0.5f);
  e.run(one);
  EXPECT_GT(e->wahEngine().meters().sweepValue, 0.5f);

  e.set(kParamWah, 0);
  e.suspend();
  int wraps = 0;
  long lastWrap = 0;
  float before = e->wahEngine().state().sweepState;
  for (long i = 1; i <= 3 * 8820 + 10; ++i) {
    e.run(one, 1);
    if (e->wahEngine().state().sweepState < before) {
      EXPECT_EQ(e->wahEngine().state().sweepState, 0.0f) << i;
      if (wraps > 0) {
        EXPECT_NEAR(i - lastWrap, 8820, 1) << i;
      }
      lastWrap = i;
      ++wraps;
      e.run(one, 1);
      EXPECT_EQ(e->wahEngine().meters().sweepValue,
                0.0f);  // the sample after the wrap sits at the Low end
      ++i;
    }
    before = e->wahEngine().state().sweepState;
  }
  EXPECT_EQ(wraps, 3);
}

TEST(Sweep, ManualGlidesByOneThousandthPerSample) {
  Effect e;
  e.set(kParamMode, kModeManual);
  e.set(kParamWah, 0);
  e.suspend();
  e.set(kParamWah, 100);
  e.run(Stereo(1000), 100);
  EXPECT_NEAR(e->wahEngine().state().sweepState, 1.0 - std::pow(0.999, 1000), 2e-5);
  const float h = e->wahEngine().state().sweepState;
  EXPECT_FLOAT_EQ(e->wahEngine().meters().sweepValue, h * h * (3 - 2 * h));
}

TEST(Sweep, TriggeredEnvelopeIsLimitedAndSnapsShut) {
  Effect e;
  e.set(kParamMode, kModeTriggered);
  e.set(kParamWah, 100);
  e.set(kParamAttack, 10);
  e.set(kParamRelease, 10);
  e.suspend();
  float highest = 0.0f;
  for (int i = 0; i < 4410; ++i) {
    e.run(Stereo(1, 0.9f), 1);
    highest = std::fmax(highest, e->wahEngine().state().sweepState);
  }
  EXPECT_EQ(highest, 1.0f);
  float smallest = 1.0f;
  for (int i = 0; i < 4410; ++i) {
    e.run(Stereo(1), 1);
    if (e->wahEngine().state().sweepState > 0.0f)
      smallest = std::fmin(smallest, e->wahEngine().state().sweepState);
  }
  EXPECT_EQ(e->wahEngine().state().sweepState, 0.0f);
  EXPECT_GE(smallest, 1e-6f);

  Effect shut;
  shut.set(kParamMode, kModeTriggered);
  shut.set(kParamWah, 0);
  shut.suspend();
  shut.run(Stereo(4410, 0.9f));
  EXPECT_EQ(shut->wahEngine().meters().sweepValue, 0.0f);
}

// The envelope attacks only where |xL| is above the Threshold's gain (1 at 0 dB): not at it,
// not for NaN. Once open, attacking towards a small target and releasing give different
// envelopes. Blocks of 1 and of 203 frames: the inputs' tail past the last four, the block's
// first chunk and the next ones.
TEST(Sweep, TriggeredAttacksOnlyAboveTheThreshold) {
  const float above = std::nextafter(1.0f, 2.0f);
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    float input;
    bool attacks;
  } cases[] = {
      {"at the threshold", 1.0f, false}, {"at it, negative", -1.0f, false},
      {"one step above", above, true},   {"one step above, negative", -above, true},
      {"infinite", -inf, true},          {"below", 0.5f, false},
      {"NaN", std::nanf(""), false},
  };
  auto envelope = [](float input, size_t block) {
    Effect e;
    e.set(kParamMode, kModeTriggered);
    e.set(kParamWah, 100);
    e.set(kParamThreshold, 0);
    e.suspend();
    Stereo in(303, 2.0f);  // opens the envelope
    std::fill(in.l.begin() + 100, in.l.end(), input);
    std::fill(in.r.begin() + 100, in.r.end(), 0.0f);
    e.run(in, block);
    return e->wahEngine().state().sweepState;
  };
  for (size_t block : {size_t{1}, size_t{203}}) {
    const float released = envelope(0.0f, block);
    ASSERT_GT(released, 0.0f);
    for (const auto& c : cases) {
      const float got = envelope(c.input, block);
      if (c.attacks)
        EXPECT_NE(got, released) << c.what << ", blocks of " << block;
      else
        EXPECT_EQ(got, released) << c.what << ", blocks of " << block;
    }
  }
}

// Host values that have no meaning still give finite audio and a sweep within 0..1.
TEST(Guards, ValuesWithoutAMeaningKeepTheEngineFinite) {
  struct Case {
    const char* what;
    int index;
    int value;
    int mode;
  };
  const Case cases[] = {
      {"Tempo 0", kParamTempo, 0, kModeAuto},
      {"Tempo negative", kParamTempo, -40, kModeAuto},
      {"Tempo beyond a cycle per sample", kParamTempo, 1 << 30, kModeAuto},
      {"Low Q 0", kParamLowQ, 0, kModeAuto},
      {"High Q negative", kParamHighQ, -30, kModeAuto},
      {"huge Threshold", kParamThreshold, 1 << 30, kModeTriggered},
      {"Threshold far below -99.9 dB", kParamThreshold, -(1 << 30), kModeTriggered},
      {"huge Output", kParamOutput, 1 << 30, kModeAuto},
      {"negative Low Freq", kParamLowFreq, -500, kModeAuto},
      {"High Freq beyond Nyquist", kParamHighFreq, 30000, kModeAuto},
      {"Attack 0", kParamAttack, 0, kModeTriggered},
      {"Release negative", kParamRelease, -100, kModeTriggered},
      {"Wah negative", kParamWah, -300, kModeManual},
      {"Wah far above 100", kParamWah, 5000, kModeManual},
      {"Mode 7", kParamMode, 7, kModeAuto},
      {"Mode negative", kParamMode, -3, kModeAuto},
  };
  const Stereo in = enginetest::noise(20000, 0.8f);
  for (const Case& c : cases) {
    Effect e;
    e.set(kParamMode, c.mode);
    e.set(c.index, c.value);
    e.suspend();
    const Stereo out = e.run(in, 500);
    EXPECT_TRUE(enginetest::allFinite(out)) << c.what;
    EXPECT_GE(e->wahEngine().meters().sweepValue, 0.0f) << c.what;
    EXPECT_LE(e->wahEngine().meters().sweepValue, 1.0f) << c.what;
    EXPECT_TRUE(std::isfinite(e->wahEngine().state().sweepState)) << c.what;
  }
}

TEST(Guards, ThresholdOfNoAmplitude) {
  for (const auto& [wah, opens] : {std::pair{50, true}, std::pair{0, false}}) {
    Effect e;
    e.set(kParamMode, kModeTriggered);
    e.set(kParamThreshold, -5000);
    e.set(kParamWah, wah);
    e.suspend();
    e.run(enginetest::noise(2000, 0.1f));
    EXPECT_EQ(e->wahEngine().state().sweepState, opens ? 1.0f : 0.0f) << wah;
  }
}

// Zero, negative, NaN, infinite, huge and very low rates all have to give exactly the output of
// 44100 Hz, while 8000 and 192000 pass through unchanged.
TEST(Guards, UnusableSampleRatesRunAs44100) {
  const Stereo in = enginetest::noise(5000, 0.5f);
  Effect normal;
  const Stereo expected = normal.run(in);
  for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity(), 1e30f, 10.0f}) {
    Effect e(rate);
    const Stereo out = e.run(in);
    EXPECT_EQ(out.l, expected.l) << rate;
    EXPECT_EQ(out.r, expected.r) << rate;
  }
  EXPECT_EQ(usableSampleRate(8000.0f), 8000.0f);
  EXPECT_EQ(usableSampleRate(192000.0f), 192000.0f);
}

TEST(Guards, NonFiniteInputDoesNotPoisonTheFilter) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
    for (float bad : {nan, inf, -inf, 3e38f}) {
      Effect e;
      e.set(kParamMode, mode);
      e.set(kParamWah, 0);  // Triggered with Wah 0: inf x 0 in the envelope target
      e.suspend();
      Stereo in = enginetest::noise(512, 0.5f);
      in.l[100] = bad;
      in.r[200] = bad;
      e.run(in);
      const Stereo after = e.run(enginetest::noise(4096, 0.5f, 3));
      EXPECT_TRUE(enginetest::allFinite(after)) << "mode " << mode << ", input " << bad;
      EXPECT_TRUE(std::isfinite(e->wahEngine().state().sweepState));
    }
  }
  // A NaN in one channel starts that channel's memories afresh and leaves the other's.
  for (bool right : {false, true}) {
    Effect e;
    Stereo in = enginetest::noise(512, 0.5f);
    (right ? in.r : in.l)[300] = nan;
    e.run(in);
    const WahEngineState& s = e->wahEngine().state();
    const BiquadState& poisoned = right ? s.filterR : s.filterL;
    const BiquadState& clean = right ? s.filterL : s.filterR;
    const ToneState& poisonedTone = right ? s.toneR : s.toneL;
    EXPECT_EQ(poisoned.y1, 0.0f) << "right " << right;
    EXPECT_EQ(poisoned.x1, 0.0f) << "right " << right;
    EXPECT_EQ(poisonedTone.smooth, 0.0f) << "right " << right;
    EXPECT_NE(clean.y1, 0.0f) << "right " << right;
    EXPECT_TRUE(std::isfinite(clean.y1)) << "right " << right;
  }
  // Finite input changes nothing about the memories.
  Effect plain;
  plain.run(enginetest::noise(512, 0.5f));
  EXPECT_NE(plain->wahEngine().state().filterL.y1, 0.0f);
}

// One missing channel is enough to skip the whole call, so the left sample keeps its 0.5 even
// though its own pointer is valid.
TEST(Guards, MissingBuffersAreIgnored) {
  Effect e;
  float sample = 0.5f;
  float* one[2] = {&sample, nullptr};
  e.record->processReplacing(e.record, nullptr, nullptr, 64);
  e.record->process(e.record, one, one, 1);
  EXPECT_EQ(sample, 0.5f);
}

}  // namespace
