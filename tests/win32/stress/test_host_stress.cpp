// What real hosts and validators do to a plug-in that unit tests do not: random dispatcher
// traffic, many instances at once, the library loaded and unloaded repeatedly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "stress_support.h"
#include "vst_host.h"

using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

class HostStress : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  }
  PluginLibrary library;
};

// Renders one block of a tone and checks every sample is finite and bounded.
void expectHealthyBlock(HostedEffect& host, int frames) {
  std::vector<float> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames)), ol, orr;
  for (int i = 0; i < frames; ++i) {
    l[static_cast<size_t>(i)] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    r[static_cast<size_t>(i)] = -l[static_cast<size_t>(i)];
  }
  host.processReplacing(l, r, ol, orr);
  for (int i = 0; i < frames; ++i) {
    ASSERT_TRUE(std::isfinite(ol[static_cast<size_t>(i)])) << i;
    ASSERT_TRUE(std::isfinite(orr[static_cast<size_t>(i)])) << i;
    ASSERT_LT(std::fabs(ol[static_cast<size_t>(i)]), 1e6f);
  }
}

TEST_F(HostStress, RandomDispatcherTrafficLeavesAWorkingEffect) {
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp();
  std::mt19937 rng(12345);
  // Text opcodes get buffers as big as hosts give; the rest get null or a small buffer.
  std::vector<char> buffer(512);
  const intptr_t values[] = {0, 1, -1, 2, 14, 100, INTPTR_MAX, INTPTR_MIN};
  const float floats[] = {0.0f, 1.0f, 0.5f, -1.0f, 44100.0f, 1e30f, -1e30f, NAN, INFINITY};
  stress::GuardedBuffer inL(300), inR(300), outL(300), outR(300);
  for (size_t i = 0; i < 300; ++i) inL[i] = inR[i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
  for (int call = 0; call < 100000; ++call) {
    int32_t opcode = static_cast<int32_t>(rng() % 80);
    if (opcode == effClose || opcode == effEditOpen) continue;
    const int32_t index = static_cast<int32_t>(rng() % 20) - 3;
    const intptr_t value = values[rng() % 8];
    const float opt = floats[rng() % 9];
    const bool text = opcode >= effSetProgramName && opcode <= effGetParamName;
    void* ptr = nullptr;
    if (text || rng() % 2) {
      std::fill(buffer.begin(), buffer.end(), static_cast<char>('a' + rng() % 26));
      buffer.back() = 0;
      ptr = buffer.data();
    }
    ERect* rect = nullptr;
    if (opcode == effEditGetRect) ptr = rng() % 2 ? &rect : nullptr;
    host.dispatch(opcode, index, value, ptr, opt);
    if (call % 1000 == 0) host.effect()->setParameter(host.effect(), index, floats[rng() % 9]);
    // Audio keeps running through it all. Whatever the wild values make of the sound, the
    // effect stays inside the host's buffers.
    if (call % 50 == 0) {
      AEffect* e = host.effect();
      const int32_t frames = static_cast<int32_t>(rng() % 300);
      float* in[2] = {inL.data(), inR.data()};
      float* out[2] = {outL.data(), outR.data()};
      if (call % 100 == 0)
        e->processReplacing(e, in, out, frames);
      else
        e->process(e, in, out, frames);
      ASSERT_TRUE(outL.guardsIntact() && outR.guardsIntact() && inL.guardsIntact() &&
                  inR.guardsIntact())
          << "call " << call;
    }
  }
  // Back to sane settings, it still processes normally.
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  for (int i = 0; i < 14; ++i) host.effect()->setParameter(host.effect(), i, 0.5f);
  host.dispatch(effSetProgram, 0, 0);
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  for (int block = 0; block < 20; ++block) expectHealthyBlock(host, 512);
  char name[64];
  host.dispatch(effGetParamName, 13, 0, name);
  EXPECT_STREQ(name, "Mix");
}

TEST_F(HostStress, SixtyFourInstancesInterleavedAndClosedInRandomOrder) {
  std::vector<std::unique_ptr<HostedEffect>> instances;
  for (int i = 0; i < 64; ++i) {
    instances.push_back(std::make_unique<HostedEffect>(library));
    ASSERT_NE(instances.back()->effect(), nullptr);
    instances.back()->startUp(i % 2 ? 48000.0f : 44100.0f, 256);
    // Each instance gets its own Mode and Tempo.
    AEffect* e = instances.back()->effect();
    e->setParameter(e, 0, static_cast<float>(i % 3) * 0.5f);
    e->setParameter(e, 8, static_cast<float>(i) / 63.0f);
  }
  for (int round = 0; round < 8; ++round)
    for (auto& instance : instances) expectHealthyBlock(*instance, 256);
  const char* modes[] = {"Manual", "Auto", "Triggered"};
  for (int i = 0; i < 64; ++i) {
    AEffect* e = instances[static_cast<size_t>(i)]->effect();
    EXPECT_EQ(instances[static_cast<size_t>(i)]->paramDisplay(0), modes[i % 3]);
    EXPECT_FLOAT_EQ(e->getParameter(e, 8), static_cast<float>(i) / 63.0f);
  }
  std::mt19937 rng(7);
  std::shuffle(instances.begin(), instances.end(), rng);
  while (!instances.empty()) {
    EXPECT_EQ(instances.back()->close(), 1);
    instances.pop_back();
    if (!instances.empty()) expectHealthyBlock(*instances.front(), 64);
  }
}

TEST_F(HostStress, LibraryLoadedUnloadedAndLoadedAgain) {
  for (int round = 0; round < 5; ++round) {
    {
      HostedEffect host(library);
      ASSERT_NE(host.effect(), nullptr);
      host.startUp();
      expectHealthyBlock(host, 128);
      EXPECT_EQ(host.programName(), "[1] Default Wahwah");
    }
    library.unload();
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  }
}

// The texts the host asks for land in buffers of the host's: the program name in the 24 bytes
// the interface promises, the parameter texts in the small buffers hosts give (16 bytes here),
// whatever values the parameters hold.
TEST_F(HostStress, TextsStayWithinTheHostsBuffers) {
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp();
  AEffect* e = host.effect();
  struct Text {
    int32_t opcode;
    size_t room;
  };
  const Text texts[] = {{effGetProgramName, 24},
                        {effGetParamName, 16},
                        {effGetParamLabel, 16},
                        {effGetParamDisplay, 16}};
  const float values[] = {0.0f, 0.5f, 1.0f, -1e30f, 1e30f, NAN, -INFINITY, 1.25f, -0.0001f};
  char longName[300];
  std::memset(longName, 'n', sizeof longName - 1);
  longName[sizeof longName - 1] = 0;
  host.dispatch(effSetProgramName, 0, 0, longName);
  for (float value : values)
    for (int index = -2; index < kNumParams + 2; ++index) {
      if (index >= 0 && index < kNumParams) e->setParameter(e, index, value);
      for (const Text& t : texts) {
        // A character buffer of `room` bytes inside a float buffer's guard zones.
        stress::GuardedBuffer buffer((t.room + 3) / 4);
        char* text = reinterpret_cast<char*>(buffer.data());
        std::memset(text, 0, buffer.size() * 4);
        host.dispatch(t.opcode, index, 0, text);
        ASSERT_TRUE(buffer.guardsIntact())
            << "opcode " << t.opcode << ", index " << index << ", value " << value;
        ASSERT_NE(std::memchr(text, 0, t.room), nullptr)
            << "opcode " << t.opcode << ", index " << index << ": unterminated";
      }
    }
  EXPECT_EQ(host.programName(), std::string(23, 'n'));
}

}  // namespace
