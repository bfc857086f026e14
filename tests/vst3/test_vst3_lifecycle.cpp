// What hosts, and the interface's own conformance checks, put an instance through beyond single
// calls: set-up and activation cycles at odd sample rates, terminating and initializing again,
// blocks of every size, silence flags, bus activation, and the rules every parameter's
// description must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "parameters.h"
#include "vst3_test_host.h"

namespace {

using namespace vst3;
using namespace vst3host;

class Vst3Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    module = std::make_unique<Module>();
    ASSERT_TRUE(module->ok()) << "cannot load " << vst3ModulePath();
    instance = std::make_unique<Instance>(*module, host, handler);
    ASSERT_NE(instance->processor, nullptr);
  }
  void TearDown() override {
    instance.reset();
    EXPECT_EQ(host.references(), 1);
    EXPECT_EQ(handler.references(), 1);
    module.reset();
  }

  // One block of a loud signal through the processor; true when the call succeeds and every
  // output sample is a number.
  bool processBlock(int32_t frames, uint64_t silenceFlags = 0) {
    std::vector<float> inL(static_cast<size_t>(frames) + 1), inR(inL.size()), outL(inL.size()),
        outR(inL.size());
    for (size_t i = 0; i < inL.size(); ++i) {
      inL[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
      inR[i] = -inL[i];
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    if (instance->process(in, out, frames, nullptr, silenceFlags) != kResultOk) return false;
    for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
      if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) return false;
    return true;
  }

  HostApplication host;
  ComponentHandler handler;
  std::unique_ptr<Module> module;
  std::unique_ptr<Instance> instance;
};

TEST_F(Vst3Lifecycle, SetUpAndActivationCyclesAtEveryRateHostsTry) {
  IComponent& c = *instance->component;
  IAudioProcessor& p = *instance->processor;
  const double rates[] = {22050.0,  32000.0,  44100.0,   48000.0,   88200.0,   96000.0,
                          192000.0, 384000.0, 1234.5678, 12345.678, 123456.78, 1234567.8};
  for (double rate : rates) {
    ProcessSetup setup{kRealtime, kSample32, 64, rate};
    ASSERT_EQ(p.setupProcessing(setup), kResultOk) << rate;
    ASSERT_EQ(c.setActive(1), kResultOk) << rate;
    ASSERT_EQ(p.setProcessing(1), kResultOk);
    EXPECT_TRUE(processBlock(64)) << rate;
    ASSERT_EQ(p.setProcessing(0), kResultOk);
    ASSERT_EQ(c.setActive(0), kResultOk) << rate;
  }
  // Terminated and initialized again, more than once, the instance still works.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(c.terminate(), kResultOk);
    ASSERT_EQ(c.initialize(&host), kResultOk);
  }
  EXPECT_EQ(c.initialize(&host), kResultFalse);
  ASSERT_TRUE(instance->start(44100.0, 512));
  EXPECT_TRUE(processBlock(512));
}

TEST_F(Vst3Lifecycle, BlocksOfAnySizeAndEverySilenceFlag) {
  ASSERT_TRUE(instance->start(44100.0, 8192));
  for (int32_t frames : {0, 1, 63, 64, 4097, 8191, 8192})
    EXPECT_TRUE(processBlock(frames)) << frames;
  for (uint64_t flags = 0; flags < 4; ++flags) EXPECT_TRUE(processBlock(64, flags)) << flags;
}

TEST_F(Vst3Lifecycle, BusesAreNamedSwitchableAndAnsweredAlike) {
  IComponent& c = *instance->component;
  for (BusDirection dir : {kInput, kOutput}) {
    BusInfo first{}, again{};
    ASSERT_EQ(c.getBusInfo(kAudio, dir, 0, first), kResultOk);
    EXPECT_NE(first.name[0], 0);
    for (int i = 0; i < 5; ++i) {
      std::memset(&again, 0x5A, sizeof again);
      ASSERT_EQ(c.getBusInfo(kAudio, dir, 0, again), kResultOk);
      EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
    }
    // An index that is no bus's leaves the host's record as it was.
    for (int32_t index : {-1, 1, 2, 1000}) {
      BusInfo untouched{};
      EXPECT_NE(c.getBusInfo(kAudio, dir, index, untouched), kResultOk);
      const BusInfo zero{};
      EXPECT_EQ(std::memcmp(&untouched, &zero, sizeof zero), 0) << index;
    }
    EXPECT_EQ(c.activateBus(kAudio, dir, 0, 0), kResultOk);
    EXPECT_EQ(c.activateBus(kAudio, dir, 0, 1), kResultOk);
  }
}

TEST_F(Vst3Lifecycle, EveryParameterKeepsTheRulesHostsCheck) {
  IEditController& ec = *instance->controller;
  const int32_t count = ec.getParameterCount();
  ASSERT_GT(count, 0);
  std::set<ParamID> ids;
  int bypasses = 0, programChanges = 0;
  for (int32_t i = 0; i < count; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(ec.getParameterInfo(i, info), kResultOk) << i;
    EXPECT_TRUE(ids.insert(info.id).second) << "id used twice: " << info.id;
    EXPECT_NE(info.title[0], 0) << i;
    EXPECT_GE(info.stepCount, 0) << i;
    EXPECT_GE(info.defaultNormalizedValue, 0.0) << i;
    EXPECT_LE(info.defaultNormalizedValue, 1.0) << i;
    EXPECT_EQ(info.unitId, kRootUnitId) << i;
    const int32_t f = info.flags;
    EXPECT_FALSE((f & ParameterInfo::kCanAutomate) && (f & ParameterInfo::kIsReadOnly)) << i;
    EXPECT_FALSE((f & ParameterInfo::kIsProgramChange) && (f & ParameterInfo::kIsReadOnly)) << i;
    if (f & ParameterInfo::kIsBypass) {
      ++bypasses;
      EXPECT_EQ(f & ~(ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate), 0) << i;
    }
    if (f & ParameterInfo::kIsProgramChange) {
      ++programChanges;
      EXPECT_NE(f & ParameterInfo::kIsList, 0) << i;
    }
    // The value the host reads back is always a normalized one.
    const ParamValue v = ec.getParamNormalized(info.id);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
  EXPECT_EQ(bypasses, 1);
  EXPECT_EQ(programChanges, 1);
}

}  // namespace
