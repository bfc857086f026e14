// Host automation as sequencers send it: parameter changes between 32-sample sub-blocks, ten at
// a time, with program changes and program names mixed in, through the real DLL.
#include <gtest/gtest.h>

#include <algorithm>

#include "stress_support.h"
#include "vst_host.h"

using stress::GuardedBuffer;
using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

constexpr float kLevelBound = 1e6f;
constexpr int kSubBlock = 32;

class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  }
  PluginLibrary library;
};

struct Case {
  float rate;
  stress::Signal signal;
};

TEST_F(Automation, RandomChangesBetweenSubBlocksStayFiniteAndBounded) {
  // A minute of audio in the long profile, a few seconds in the short one.
  const float seconds = stress::longProfile() ? 60.0f : 3.0f;
  const Case runs[] = {{44100.0f, stress::Signal::WhiteNoise},
                       {96000.0f, stress::Signal::FullScaleSquare},
                       {22050.0f, stress::Signal::LoudThenSilence},
                       {48000.0f, stress::Signal::Dc}};
  for (const Case& run : runs) {
    HostedEffect host(library);
    ASSERT_NE(host.effect(), nullptr);
    host.startUp(run.rate, 512);
    AEffect* e = host.effect();
    const size_t total = static_cast<size_t>(run.rate * seconds);
    stress::SignalSource source(run.signal, total, 4242);
    std::mt19937 rng(static_cast<uint32_t>(run.rate));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    GuardedBuffer inL(kSubBlock), inR(kSubBlock), outL(kSubBlock), outR(kSubBlock);
    float peak = 0;
    int programChanges = 0;
    for (size_t done = 0; done < total; done += kSubBlock) {
      for (int k = 0; k < 10; ++k)
        stress::setParam(e, static_cast<int>(rng() % kNumParams), unit(rng));
      switch (rng() % 64) {
        case 0:
          host.dispatch(effSetProgram, 0, 0);
          ++programChanges;
          break;
        case 1: {
          char name[40];
          std::snprintf(name, sizeof name, "Automation take %u of a long name", rng() % 1000);
          host.dispatch(effSetProgramName, 0, 0, name);
          break;
        }
        case 2:
          EXPECT_LE(host.programName().size(), 23u);
          break;
        case 3:
          host.dispatch(effSetProgram, 0, 1);  // no such program: ignored
          break;
        default:
          break;
      }
      source.fill(inL.data(), inR.data(), kSubBlock);
      float* in[2] = {inL.data(), inR.data()};
      float* out[2] = {outL.data(), outR.data()};
      e->processReplacing(e, in, out, kSubBlock);
      for (const float* o : {outL.data(), outR.data()}) {
        const std::string fault = stress::firstFault(o, kSubBlock, kLevelBound);
        ASSERT_TRUE(fault.empty()) << "rate " << run.rate << ", " << stress::signalName(run.signal)
                                   << ", frame " << done << ": " << fault;
        for (int i = 0; i < kSubBlock; ++i) peak = std::max(peak, std::fabs(o[i]));
      }
      ASSERT_TRUE(outL.guardsIntact() && outR.guardsIntact());
    }
    EXPECT_GT(programChanges, 0);
    // The program record follows every change: reloading it changes no parameter.
    float before[kNumParams];
    for (int i = 0; i < kNumParams; ++i) before[i] = e->getParameter(e, i);
    host.dispatch(effSetProgram, 0, 0);
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(e->getParameter(e, i), before[i]) << i;
    RecordProperty("peak", std::to_string(peak));
  }
}

// Values no host should send, but some do (a NaN from a broken automation lane, an overshoot of
// a curve): once sane values return, the effect plays normally again without a reset,
// after at most the ringing out of what the wild value put into the filters.
TEST_F(Automation, OutOfRangeValuesDoNotPoisonLaterAudio) {
  const float wild[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 2.0f, -1.0f, 1.0000001f};
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp(44100.0f, 256);
  AEffect* e = host.effect();
  stress::SignalSource source(stress::Signal::WhiteNoise, 1u << 30, 5);
  GuardedBuffer inL(256), inR(256), outL(256), outR(256);
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  for (int param = 0; param < kNumParams; ++param)
    for (float value : wild) {
      stress::setParam(e, param, value);
      for (int block = 0; block < 4; ++block) {
        source.fill(inL.data(), inR.data(), 256);
        e->processReplacing(e, in, out, 256);
        ASSERT_TRUE(outL.guardsIntact() && outR.guardsIntact());
      }
      stress::setParam(e, param, 0.5f);
      // What a wild gain put into the resonant memories rings out at the filter's own decay;
      // within a second of audio the output must be clean and stay so.
      int settling = 0;
      for (; settling < 172; ++settling) {
        source.fill(inL.data(), inR.data(), 256);
        e->processReplacing(e, in, out, 256);
        if (stress::firstFault(outL.data(), 256, kLevelBound).empty() &&
            stress::firstFault(outR.data(), 256, kLevelBound).empty())
          break;
      }
      ASSERT_LT(settling, 172) << "parameter " << param << " after " << value;
      for (int block = 0; block < 8; ++block) {
        source.fill(inL.data(), inR.data(), 256);
        e->processReplacing(e, in, out, 256);
        for (const float* o : {outL.data(), outR.data()}) {
          const std::string fault = stress::firstFault(o, 256, kLevelBound);
          ASSERT_TRUE(fault.empty())
              << "parameter " << param << " after " << value << ": " << fault;
        }
      }
    }
}

}  // namespace
