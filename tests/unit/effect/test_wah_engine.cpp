// The engine as a value of its own: what the VST 2 binding plays is the engine's output to the
// bit, instances share nothing, and prepare and reset start processing afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "wah_engine.h"

namespace {

using enginetest::Effect;
using enginetest::Stereo;

// Runs `in` through `engine` in blocks of the sizes in `blocks` (cycled), moving Wah before
// every block when `moveWah`, as automation does.
Stereo runEngine(WahEngine& engine, const Stereo& in, const std::vector<size_t>& blocks,
                 bool moveWah, bool accumulate = false) {
  Stereo out(in.size(), accumulate ? 0.25f : 0.0f);
  size_t k = 0;
  for (size_t at = 0; at < in.size(); ++k) {
    const size_t n = std::min(blocks[k % blocks.size()], in.size() - at);
    if (moveWah) engine.setParameter(kParamWah, static_cast<int>(k * 7 % 101));
    const float* ins[2] = {in.l.data() + at, in.r.data() + at};
    float* outs[2] = {out.l.data() + at, out.r.data() + at};
    if (accumulate)
      engine.processAccumulating(ins, outs, static_cast<int32_t>(n));
    else
      engine.process(ins, outs, static_cast<int32_t>(n));
    at += n;
  }
  return out;
}

bool sameBits(const Stereo& a, const Stereo& b) {
  return a.size() == b.size() && std::memcmp(a.l.data(), b.l.data(), a.size() * 4) == 0 &&
         std::memcmp(a.r.data(), b.r.data(), a.size() * 4) == 0;
}

TEST(WahEngine, TheVst2BindingPlaysTheEngineToTheBit) {
  const Stereo in = enginetest::noise(20000, 0.9f, 3);
  const std::vector<size_t> blocks = {512, 1, 64, 333, 4096};
  for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
    for (bool accumulate : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (accumulate ? " adding" : ""));
      WahEngine engine;
      engine.setParameter(kParamMode, mode);
      engine.setParameter(kParamLowQ, 100);
      engine.prepare(48000.0f, 4096);

      Effect vst2(48000.0f);
      vst2.set(kParamMode, mode);
      vst2.set(kParamLowQ, 100);
      vst2.suspend();
      Stereo played(in.size(), accumulate ? 0.25f : 0.0f);
      size_t k = 0;
      for (size_t at = 0; at < in.size(); ++k) {
        const size_t n = std::min(blocks[k % blocks.size()], in.size() - at);
        vst2.set(kParamWah, static_cast<int>(k * 7 % 101));
        float* ins[2] = {const_cast<float*>(in.l.data()) + at,
                         const_cast<float*>(in.r.data()) + at};
        float* outs[2] = {played.l.data() + at, played.r.data() + at};
        if (accumulate)
          vst2.record->process(vst2.record, ins, outs, static_cast<int32_t>(n));
        else
          vst2.record->processReplacing(vst2.record, ins, outs, static_cast<int32_t>(n));
        at += n;
      }
      EXPECT_TRUE(sameBits(runEngine(engine, in, blocks, true, accumulate), played));
      EXPECT_EQ(engine.meters().sweepValue.load(), vst2->wahEngine().meters().sweepValue.load());
    }
  }
}

TEST(WahEngine, InstancesShareNothing) {
  const Stereo a = enginetest::noise(8192, 1.5f, 1);
  const Stereo b = enginetest::sine(8192, 220.0f, 0.7f);
  auto setUp = [](WahEngine& e, int mode, int lowFreq) {
    e.setParameter(kParamMode, mode);
    e.setParameter(kParamLowFreq, lowFreq);
    e.prepare(44100.0f, 256);
  };
  WahEngine aloneA, aloneB, first, second;
  setUp(aloneA, kModeTriggered, 300);
  setUp(aloneB, kModeAuto, 1200);
  setUp(first, kModeTriggered, 300);
  setUp(second, kModeAuto, 1200);
  const Stereo expectA = runEngine(aloneA, a, {256}, false);
  const Stereo expectB = runEngine(aloneB, b, {256}, false);
  // Block by block in turns, as one host thread running two instances does.
  Stereo outA(a.size()), outB(b.size());
  for (size_t at = 0; at < a.size(); at += 256) {
    const float* ia[2] = {a.l.data() + at, a.r.data() + at};
    const float* ib[2] = {b.l.data() + at, b.r.data() + at};
    float* oa[2] = {outA.l.data() + at, outA.r.data() + at};
    float* ob[2] = {outB.l.data() + at, outB.r.data() + at};
    first.process(ia, oa, 256);
    second.process(ib, ob, 256);
  }
  EXPECT_TRUE(sameBits(outA, expectA));
  EXPECT_TRUE(sameBits(outB, expectB));
  EXPECT_EQ(first.meters().outPeakL.load(), aloneA.meters().outPeakL.load());
  EXPECT_EQ(second.meters().clipHoldR.load(), aloneB.meters().clipHoldR.load());
}

TEST(WahEngine, PrepareAndResetStartAfresh) {
  const Stereo in = enginetest::noise(6000, 2.0f, 9);
  for (int mode : {kModeManual, kModeAuto, kModeTriggered}) {
    SCOPED_TRACE(mode);
    WahEngine used;
    used.setParameter(kParamMode, mode);
    used.setParameter(kParamTempo, 300);
    used.prepare(44100.0f, 512);
    runEngine(used, in, {512}, true);

    // A reset keeps the settings and the derived values, and forgets the sound.
    WahEngine fresh;
    fresh.setParameter(kParamMode, mode);
    fresh.setParameter(kParamTempo, 300);
    fresh.setParameter(kParamWah, used.parameter(kParamWah));
    fresh.prepare(44100.0f, 512);
    used.reset();
    EXPECT_EQ(used.meters().outPeakL.load(), 0.0f);
    EXPECT_EQ(used.meters().clipHoldL.load(), 0);
    EXPECT_TRUE(sameBits(runEngine(used, in, {100}, false), runEngine(fresh, in, {100}, false)));

    // A new rate: everything made from the old one is made again.
    WahEngine fresh96;
    for (int i = 0; i < kNumParams; ++i) fresh96.setParameter(i, used.parameter(i));
    fresh96.prepare(96000.0f, 512);
    used.prepare(96000.0f, 512);
    EXPECT_TRUE(sameBits(runEngine(used, in, {512}, false), runEngine(fresh96, in, {512}, false)));
    EXPECT_EQ(used.state().lfoIncrement, fresh96.state().lfoIncrement);
    EXPECT_EQ(used.state().attackCoef, fresh96.state().attackCoef);
  }
}

}  // namespace
