// The real DLL, loaded the way a host loads it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vst_host.h"

using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
  }
  PluginLibrary library;
};

TEST_F(PluginTest, BothExportNamesAreTheSameFunction) {
  ASSERT_NE(library.exported("VSTPluginMain"), nullptr);
  EXPECT_EQ(library.exported("VSTPluginMain"), library.exported("main"));
}

TEST_F(PluginTest, RecordAfterMain) {
  HostedEffect host(library);
  AEffect* e = host.effect();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, fourCharCode("VstP"));
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 14);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  // Every Windows build carries the editor; the native build's library, without one, has 24.
  EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing);
  EXPECT_EQ(e->uniqueID, fourCharCode("KWa3"));
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->ioRatio, 1.0f);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_EQ(e->user, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  // The plug-in asked the host for its version, and nothing else.
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].opcode, audioMasterVersion);
}

TEST_F(PluginTest, HostAnsweringVersionZeroGetsNull) {
  // The second argument is the version the host reports; on 0 the entry point must return no
  // effect.
  HostedEffect host(library, 0);
  EXPECT_EQ(host.effect(), nullptr);
}

TEST_F(PluginTest, ParameterTextsThroughTheDispatcher) {
  HostedEffect host(library);
  ASSERT_NE(host.effect(), nullptr);
  host.startUp();
  const char* expected[14][3] = {
      {"Mode", "Auto", ""},     {"Wah", "50", ""},           {"Low Freq", "784", "Hz"},
      {"Low Q", "7.4", ""},     {"Low Gain", "-1.1", "dB"},  {"High Freq", "2020", "Hz"},
      {"High Q", "2.5", ""},    {"High Gain", "-2.0", "dB"}, {"Tempo", "120", "BPM"},
      {"Attack", "200", "ms"},  {"Release", "300", "ms"},    {"Threshold", "-20.0", "dB"},
      {"Output", "12.0", "dB"}, {"Mix", "100", "%"},
  };
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(host.paramName(i), expected[i][0]);
    EXPECT_EQ(host.paramDisplay(i), expected[i][1]);
    EXPECT_EQ(host.paramLabel(i), expected[i][2]);
  }
  EXPECT_EQ(host.programName(), "[1] Default Wahwah");
  EXPECT_EQ(host.dispatch(effIdentify), fourCharCode("NvEf"));
  EXPECT_EQ(host.dispatch(effGetProgram), 0);
}

TEST_F(PluginTest, BadHostInputDoesNotCrash) {
  HostedEffect host(library);
  AEffect* e = host.effect();
  ASSERT_NE(e, nullptr);
  // Editor idle and rectangle polled before any window exists, opcodes far beyond 24 with
  // null pointers, text opcodes without buffers, wild indices.
  for (int round = 0; round < 3; ++round) {
    host.dispatch(effEditIdle);
    host.dispatch(effEditGetRect, 0, 0, nullptr);
    for (int32_t op = 0; op < 80; ++op) {
      // effClose would end the effect under test, and effEditOpen needs a real parent window.
      if (op == effClose || op == effEditOpen) continue;
      host.dispatch(op, 0, 0, nullptr, 0.0f);
      host.dispatch(op, -1, -1, nullptr, 0.0f);
      host.dispatch(op, 1 << 30, INTPTR_MAX, nullptr, 1e30f);
    }
  }
  // With one program only index 0 is valid; these are its two neighbours and both extremes.
  for (intptr_t program : {intptr_t{-1}, intptr_t{1}, INTPTR_MAX, INTPTR_MIN})
    host.dispatch(effSetProgram, 0, program);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {nan, inf, -inf, 1e30f, -1e30f, 2.0f, -1.0f}) {
    // Valid indices are 0 to 13, so this runs two past either end.
    for (int i = -2; i < 16; ++i) e->setParameter(e, i, v);
  }
  // Formats whatever the wild values left behind; only surviving the call matters here.
  for (int i = 0; i < 14; ++i) (void)host.paramDisplay(i);
  // A normal value must still get through: 0.25 reads back exactly and shows as 25, while index 99
  // reads as 0.
  e->setParameter(e, 1, 0.25f);
  EXPECT_EQ(e->getParameter(e, 1), 0.25f);
  EXPECT_EQ(host.paramDisplay(1), "25");
  EXPECT_EQ(e->getParameter(e, 99), 0.0f);

  // The effect still processes after all that.
  for (int i = 0; i < 14; ++i) e->setParameter(e, i, 0.5f);
  // The opcode sweep also sent effMainsChanged, last with INTPTR_MAX; this brings it back to 0
  // before audio runs.
  host.dispatch(effMainsChanged, 0, 0);
  std::vector<float> l(512, 0.25f), r(512, -0.25f), ol, orr;
  host.processReplacing(l, r, ol, orr);
  // A NaN kept in the effect's state would show up here, even though all parameters are ordinary
  // again.
  for (size_t i = 0; i < ol.size(); ++i) {
    ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i])) << i;
  }
}

TEST_F(PluginTest, SeveralInstancesAreIndependent) {
  HostedEffect a(library), b(library);
  ASSERT_NE(a.effect(), nullptr);
  ASSERT_NE(b.effect(), nullptr);
  // Index 8 is Tempo: 0.0 is the low end, shown as 1, while the other instance keeps its 120.
  a.effect()->setParameter(a.effect(), 8, 0.0f);
  EXPECT_EQ(a.paramDisplay(8), "1");
  EXPECT_EQ(b.paramDisplay(8), "120");
  // Closing one instance must not take away anything that the other still uses, so b is asked
  // again afterwards.
  EXPECT_EQ(a.close(), 1);
  EXPECT_EQ(b.paramDisplay(8), "120");
}

}  // namespace
