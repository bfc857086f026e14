// The effect core with one thread processing while another changes everything hosts and the
// editor change from their side: host parameters, the editor's integer operations, program
// loads, bypass, setups, undo snapshots, meter clears and the sample rate. Built with
// ThreadSanitizer (scripts/tsan-tests.sh) this shows that every field the two sides share is
// atomic; in every build it shows that the final state is consistent.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "wahwah_effect.h"

namespace {

std::atomic<int> gAutomateCalls{0};

intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode == audioMasterAutomate) gAutomateCalls.fetch_add(1, std::memory_order_relaxed);
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Instance {
  AEffect* e = createWahwahInstance(host);
  ~Instance() {
    if (e) e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  }
  WahwahEffect& fx() { return *static_cast<WahwahEffect*>(e->object); }
};

constexpr int kBlocks = 2000;
constexpr int kFrames = 64;

// What the user-interface thread does to the effect, one step at a time.
void uiStep(Instance& in, std::mt19937& rng, int step) {
  WahwahEffect& fx = in.fx();
  AEffect* e = in.e;
  const int index = static_cast<int>(rng() % kNumParams);
  const ParamInfo& p = kParams[index];
  const int integer = p.minimum + static_cast<int>(rng() % static_cast<unsigned>(p.span + 1));
  switch (step % 9) {
    case 0:
      e->setParameter(e, index, static_cast<float>(rng() % 1001) / 1000.0f);
      break;
    case 1:
      fx.setParameterIntAutomated(index, integer);
      break;
    case 2:
      fx.setParameterInt(index, integer);
      break;
    case 3:
      fx.setBypass(!fx.isBypassed());
      break;
    case 4: {
      // A setup switch: the integers in use and the other setup change places.
      int current[kNumParams];
      for (int i = 0; i < kNumParams; ++i) current[i] = fx.getParameterInt(i);
      for (int i = 0; i < kNumParams; ++i) {
        fx.setParameterInt(i, fx.otherSetup[i]);
        fx.otherSetup[i] = current[i];
      }
      fx.currentSetup.store(1 - fx.currentSetup.load(std::memory_order_relaxed),
                            std::memory_order_relaxed);
      break;
    }
    case 5:
      // An undo snapshot, then the undo itself.
      for (int i = 0; i < kNumParams; ++i) fx.undoSetup[i] = fx.getParameterInt(i);
      fx.undoParam = index;
      fx.setParameterInt(index, fx.undoSetup[index]);
      break;
    case 6:
      // The editor's timer: meters read and cleared, clip indicators counted down.
      (void)fx.wahEngine().meters().inputLevel.load(std::memory_order_relaxed);
      (void)fx.wahEngine().meters().sweepValue.load(std::memory_order_relaxed);
      fx.wahEngine().meters().inputLevelReset.store(1, std::memory_order_relaxed);
      fx.wahEngine().meters().outPeakL.store(0.0f, std::memory_order_relaxed);
      fx.wahEngine().meters().outPeakR.store(0.0f, std::memory_order_relaxed);
      if (fx.wahEngine().meters().clipHoldL.load(std::memory_order_relaxed) > 1)
        fx.wahEngine().meters().clipHoldL.fetch_sub(1);
      if (fx.wahEngine().meters().clipHoldR.load(std::memory_order_relaxed) > 1)
        fx.wahEngine().meters().clipHoldR.fetch_sub(1);
      fx.clipShownL.store(fx.wahEngine().meters().clipHoldL.load(std::memory_order_relaxed) > 0,
                          std::memory_order_relaxed);
      break;
    case 7:
      // A reset to the program, as a host's program reload does it.
      e->dispatcher(e, effSetProgram, 0, 0, nullptr, 0.0f);
      break;
    case 8:
      // Hosts that change the rate without stopping audio first.
      e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, step % 2 ? 48000.0f : 44100.0f);
      break;
  }
}

TEST(Threads, ProcessingWhileTheOtherSideChangesEverything) {
  Instance in;
  ASSERT_NE(in.e, nullptr);
  AEffect* e = in.e;
  WahwahEffect& fx = in.fx();
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  gAutomateCalls.store(0);

  std::atomic<bool> running{true};
  std::atomic<int> blocksDone{0};
  std::atomic<bool> audioFault{false};
  std::thread audio([&] {
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    std::mt19937 noise(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int block = 0; block < kBlocks; ++block) {
      for (int i = 0; i < kFrames; ++i) {
        inL[static_cast<size_t>(i)] = unit(noise);
        inR[static_cast<size_t>(i)] = unit(noise);
      }
      float* ins[2] = {inL.data(), inR.data()};
      float* outs[2] = {outL.data(), outR.data()};
      if (block % 2)
        e->processReplacing(e, ins, outs, kFrames);
      else
        e->process(e, ins, outs, kFrames);
      for (float v : outL)
        if (std::isnan(v)) audioFault.store(true);
      blocksDone.fetch_add(1, std::memory_order_relaxed);
    }
    running.store(false);
  });

  std::mt19937 rng(11);
  int steps = 0;
  int automated = 0;
  while (running.load()) {
    automated += steps % 9 == 1;
    uiStep(in, rng, steps++);
  }
  // The editor side keeps going for all the blocks, not just their start.
  audio.join();
  EXPECT_EQ(blocksDone.load(), kBlocks);
  EXPECT_GT(steps, kBlocks / 4) << "the two threads overlapped";
  EXPECT_FALSE(audioFault.load());
  EXPECT_EQ(gAutomateCalls.load(), automated);

  // Every parameter's three copies agree, whichever thread wrote last.
  for (int i = 0; i < kNumParams; ++i) {
    const float value = fx.paramValues[i].load();
    EXPECT_EQ(fx.programs[0]->values[i].load(), value) << i;
    EXPECT_EQ(fx.getParameterInt(i), normalizedToInt(i, value)) << i;
  }
  // No parameter change was lost in the hand-over: the next block prepares from the final
  // integers, and the values it derives from them directly match.
  fx.setBypass(false);
  std::vector<float> buf(kFrames, 0.25f);
  float* io[2] = {buf.data(), buf.data()};
  e->processReplacing(e, io, io, kFrames);
  if (!fx.wahEngine().preparePending()) {
    EXPECT_EQ(fx.wahEngine().state().lowFreq,
              static_cast<float>(fx.getParameterInt(kParamLowFreq)));
    EXPECT_EQ(fx.wahEngine().state().highFreq,
              static_cast<float>(fx.getParameterInt(kParamHighFreq)));
    EXPECT_FLOAT_EQ(fx.wahEngine().state().wetGain,
                    static_cast<float>(fx.getParameterInt(kParamMix)) * 0.01f);
  }
  for (float v : buf) EXPECT_TRUE(std::isfinite(v));
}

// Hosts that process on several cores run different instances on different threads at once.
// Nothing may be shared between instances: each gives exactly what it gives alone.
TEST(Threads, InstancesProcessedOnTheirOwnThreadsAtOnce) {
  constexpr int kInstances = 4;
  constexpr int kRunBlocks = 600;
  auto render = [](int which, std::vector<float>& out) {
    Instance in;
    AEffect* e = in.e;
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, which % 2 ? 48000.0f : 44100.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->setParameter(e, kParamMode, static_cast<float>(which % 3) * 0.5f);
    std::vector<float> l(kFrames), r(kFrames), ol(kFrames), orr(kFrames);
    std::mt19937 noise(static_cast<uint32_t>(which));
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int block = 0; block < kRunBlocks; ++block) {
      for (size_t i = 0; i < l.size(); ++i) {
        l[i] = unit(noise);
        r[i] = unit(noise);
      }
      if (block % 8 == 0) e->setParameter(e, kParamWah, static_cast<float>(block % 97) / 97.0f);
      float* ins[2] = {l.data(), r.data()};
      float* outs[2] = {ol.data(), orr.data()};
      e->processReplacing(e, ins, outs, kFrames);
      out.insert(out.end(), ol.begin(), ol.end());
    }
  };
  std::vector<float> alone[kInstances], together[kInstances];
  for (int k = 0; k < kInstances; ++k) render(k, alone[k]);
  std::vector<std::thread> threads;
  for (int k = 0; k < kInstances; ++k) threads.emplace_back(render, k, std::ref(together[k]));
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < kInstances; ++k) EXPECT_TRUE(together[k] == alone[k]) << "instance " << k;
}

}  // namespace
