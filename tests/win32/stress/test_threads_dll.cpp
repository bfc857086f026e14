// The real DLL with an audio thread processing while the host's other thread automates, loads
// the program, renames it and asks for texts, as hosts do from their user-interface thread.
// Nothing may crash, the audio must stay finite, and afterwards every parameter must read back
// as one consistent value through all of the host's paths.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "stress_support.h"
#include "vst_host.h"

using stress::GuardedBuffer;
using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

constexpr float kLevelBound = 1e6f;

TEST(ThreadsDll, AudioThreadAgainstHostThread) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp(44100.0f, 128);
  AEffect* e = host.effect();
  const int blocks = stress::longProfile() ? 20000 : 1500;

  std::atomic<bool> running{true};
  std::atomic<int> faults{0};
  std::thread audio([&] {
    GuardedBuffer inL(128), inR(128), outL(128), outR(128);
    stress::SignalSource source(stress::Signal::WhiteNoise, 1u << 30, 17);
    for (int block = 0; block < blocks; ++block) {
      source.fill(inL.data(), inR.data(), 128);
      float* in[2] = {inL.data(), inR.data()};
      float* out[2] = {outL.data(), outR.data()};
      if (block % 3)
        e->processReplacing(e, in, out, 128);
      else
        e->process(e, in, out, 128);
      // Host automation also arrives on the audio thread, between blocks.
      if (block % 5 == 0) stress::setParam(e, kParamWah, static_cast<float>(block % 101) / 100);
      if (block % 3 && (!stress::firstFault(outL.data(), 128, kLevelBound).empty() ||
                        !stress::firstFault(outR.data(), 128, kLevelBound).empty()))
        faults.fetch_add(1);
      if (!outL.guardsIntact() || !outR.guardsIntact()) faults.fetch_add(1);
    }
    running.store(false);
  });

  std::mt19937 rng(23);
  int steps = 0;
  char text[256];
  while (running.load()) {
    // Wah belongs to the audio thread's automation; the host thread moves every other one.
    const int index = 2 + static_cast<int>(rng() % (kNumParams - 2));
    switch (steps++ % 8) {
      case 0:
      case 1:
      case 2:
        stress::setParam(e, index, static_cast<float>(rng() % 1001) / 1000.0f);
        break;
      case 3:
        host.dispatch(effGetParamDisplay, index, 0, text);
        break;
      case 4:
        host.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Threads"));
        break;
      case 5:
        (void)e->getParameter(e, index);
        host.dispatch(effEditIdle);
        break;
      case 6:
        stress::setParam(e, kParamMode, static_cast<float>(rng() % 3) * 0.5f);
        break;
      case 7:
        host.dispatch(effGetProgramName, 0, 0, text);
        break;
    }
  }
  audio.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_GT(steps, blocks) << "the two threads overlapped";

  // The program record, the host value and the display all tell the same story.
  for (int i = 0; i < kNumParams; ++i) {
    const float value = e->getParameter(e, i);
    const std::string shown = host.paramDisplay(i);
    host.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(e->getParameter(e, i), value) << i;
    EXPECT_EQ(host.paramDisplay(i), shown) << i;
  }
  EXPECT_EQ(host.programName(), "Threads");
}

// Hosts that process on several cores run different instances on different threads at once:
// each instance must give exactly what it gives alone.
TEST(ThreadsDll, InstancesProcessedOnTheirOwnThreadsAtOnce) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  constexpr int kInstances = 4;
  const int blocks = stress::longProfile() ? 5000 : 500;
  auto render = [&](int which, std::vector<float>& out) {
    HostedEffect host(library);
    if (!host.effect()) return;
    host.startUp(which % 2 ? 48000.0f : 44100.0f, 128);
    AEffect* e = host.effect();
    stress::setParam(e, kParamMode, static_cast<float>(which % 3) * 0.5f);
    stress::SignalSource source(stress::Signal::WhiteNoise, 1u << 30, static_cast<uint32_t>(which));
    std::vector<float> l(128), r(128), ol(128), orr(128);
    for (int block = 0; block < blocks; ++block) {
      source.fill(l.data(), r.data(), 128);
      if (block % 8 == 0) stress::setParam(e, kParamWah, static_cast<float>(block % 97) / 97);
      float* in[2] = {l.data(), r.data()};
      float* outs[2] = {ol.data(), orr.data()};
      e->processReplacing(e, in, outs, 128);
      out.insert(out.end(), ol.begin(), ol.end());
      out.insert(out.end(), orr.begin(), orr.end());
    }
  };
  std::vector<float> alone[kInstances], together[kInstances];
  for (int k = 0; k < kInstances; ++k) render(k, alone[k]);
  std::vector<std::thread> threads;
  for (int k = 0; k < kInstances; ++k) threads.emplace_back(render, k, std::ref(together[k]));
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < kInstances; ++k) {
    ASSERT_FALSE(alone[k].empty());
    EXPECT_TRUE(together[k] == alone[k]) << "instance " << k;
  }
}

}  // namespace
