#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "parameters.h"
#include "wahwah_effect.h"

namespace {

std::string display(WahwahEffect& fx, int index) {
  // The marker text survives when the effect writes nothing, which lets a test tell "no text" from
  // an empty one.
  char text[64] = "untouched";
  fx.getParameterDisplay(index, text);
  return text;
}

TEST(ParameterMapping, EveryIntegerOfEveryRangeRoundTrips) {
  WahwahEffect fx(nullptr);
  for (int p = 0; p < kNumParams; ++p) {
    for (int v = kParams[p].minimum; v <= kParams[p].maximum(); ++v) {
      fx.setParameterInt(p, v);
      // Goes through the host's view and back: a float that fell just short of its integer would
      // come back one step lower or higher here.
      fx.setParameter(p, fx.getParameter(p));
      ASSERT_EQ(fx.getParameterInt(p), v) << kParams[p].name;
      ASSERT_EQ(normalizedToInt(p, intToNormalized(p, v)), v) << kParams[p].name;
    }
  }
}

TEST(ParameterMapping, NormalizedToIntegerEdges) {
  struct Case {
    int index;
    float value;
    int expected;
  } cases[] = {
      {kParamLowFreq, 0.0f, 100}, {kParamLowFreq, 1.0f, 4000}, {kParamLowGain, 0.0f, -120},
      {kParamLowGain, 1.0f, 60},  {kParamMode, 0.25f, 1},      {kParamMode, 0.2499f, 0},
      {kParamTempo, 0.0f, 1},     {kParamTempo, 1.0f, 300},    {kParamMode, 1.2f, 2},
      {kParamMode, 1.3f, 3},      {kParamMix, 0.0051f, 1},     {kParamWah, -0.5f, -50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalizedToInt(c.index, c.value), c.expected) << c.index << " " << c.value;
}

// Converting an unrepresentable float to an integer is undefined in C++, so results beyond the
// 32-bit range have to stop at its ends before the conversion.
TEST(ParameterMapping, NonFiniteAndHugeValuesGiveDefinedIntegers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(normalizedToInt(kParamLowFreq, nan), 100);  // NaN gives the minimum
  EXPECT_EQ(normalizedToInt(kParamLowFreq, inf), INT32_MAX);
  EXPECT_EQ(normalizedToInt(kParamLowFreq, -inf), INT32_MIN);
  EXPECT_EQ(normalizedToInt(kParamThreshold, 1e30f), INT32_MAX);
  EXPECT_EQ(normalizedToInt(kParamThreshold, -1e30f), INT32_MIN);

  WahwahEffect fx(nullptr);
  fx.setParameter(kParamWah, 1e30f);
  EXPECT_EQ(fx.getParameterInt(kParamWah), INT32_MAX);
  EXPECT_EQ(display(fx, kParamWah), "2147483647");
  fx.setParameter(kParamThreshold, -inf);
  // The smallest 32-bit integer shown in tenths. Its sign cannot be removed by negating it as an
  // int.
  EXPECT_EQ(display(fx, kParamThreshold), "-214748364.8");
}

TEST(ParameterDisplay, FreshEffectShowsTheDefaultProgram) {
  WahwahEffect fx(nullptr);
  const char* expected[kNumParams][2] = {
      {"Auto", ""},   {"50", ""},      {"784", "Hz"},  {"7.4", ""},    {"-1.1", "dB"},
      {"2020", "Hz"}, {"2.5", ""},     {"-2.0", "dB"}, {"120", "BPM"}, {"200", "ms"},
      {"300", "ms"},  {"-20.0", "dB"}, {"12.0", "dB"}, {"100", "%"},
  };
  for (int p = 0; p < kNumParams; ++p) {
    char label[64] = "x", name[64] = "x";
    fx.getParameterLabel(p, label);
    fx.getParameterName(p, name);
    EXPECT_EQ(display(fx, p), expected[p][0]) << p;
    EXPECT_STREQ(label, expected[p][1]) << p;
    EXPECT_STREQ(name, kParams[p].name);
    EXPECT_EQ(fx.getParameterInt(p), kParams[p].defaultInt);
    EXPECT_FLOAT_EQ(fx.getParameter(p), defaultNormalized(p));
  }
  char program[64];
  fx.getProgramName(program);
  EXPECT_STREQ(program, "[1] Default Wahwah");
}

TEST(ParameterDisplay, EdgeValues) {
  WahwahEffect fx(nullptr);
  struct Case {
    int index, integer;
    const char* text;
  } cases[] = {
      {kParamThreshold, -5, "-0.5"}, {kParamOutput, 0, "0.0"},       {kParamLowQ, 10, "1.0"},
      {kParamLowQ, 100, "10.0"},     {kParamLowGain, -120, "-12.0"}, {kParamOutput, 120, "12.0"},
      {kParamMode, 0, "Manual"},     {kParamMode, 2, "Triggered"},
  };
  for (const Case& c : cases) {
    fx.setParameterInt(c.index, c.integer);
    EXPECT_EQ(display(fx, c.index), c.text);
  }
  fx.setParameter(kParamMode, 1.25f);  // integer 3: no text
  EXPECT_EQ(display(fx, kParamMode), "untouched");
  EXPECT_EQ(display(fx, 14), "untouched");
  EXPECT_EQ(display(fx, -1), "untouched");
}

TEST(ParameterModel, OutOfRangeIndicesStoreNothingButMarkDirty) {
  WahwahEffect fx(nullptr);
  for (int index : {-1, 14, 1000, INT32_MIN}) {
    fx.wahEngine().prepareCoefficients();
    fx.setParameter(index, 0.3f);
    EXPECT_TRUE(fx.wahEngine().preparePending());
    fx.wahEngine().prepareCoefficients();
    fx.setParameterInt(index, 7);
    EXPECT_TRUE(fx.wahEngine().preparePending());
    EXPECT_EQ(fx.getParameter(index), 0.0f);
    EXPECT_EQ(fx.getParameterInt(index), 0);
  }
  for (int p = 0; p < kNumParams; ++p) EXPECT_EQ(fx.getParameterInt(p), kParams[p].defaultInt);
}

TEST(ParameterModel, EveryChangeWritesTheProgramRecord) {
  WahwahEffect fx(nullptr);
  fx.setParameter(kParamTempo, 0.25f);
  EXPECT_EQ(fx.programs[0]->values[kParamTempo], 0.25f);
  fx.setParameterInt(kParamMix, 40);
  EXPECT_FLOAT_EQ(fx.programs[0]->values[kParamMix], 0.4f);
  // Reapplying the program changes nothing.
  fx.setProgram(0);
  // The program record holds normalized floats, so this also proves that 0.4 converts back to 40.
  // For Tempo, 1 + 299 * 0.25 = 75.75 becomes 76.
  EXPECT_EQ(fx.getParameterInt(kParamMix), 40);
  EXPECT_EQ(fx.getParameterInt(kParamTempo), normalizedToInt(kParamTempo, 0.25f));
}

TEST(ParameterModel, ProgramNameIsCutAt23) {
  WahwahEffect fx(nullptr);
  fx.setProgramName("abcdefghijklmnopqrstuvwxyz0123");
  char name[64];
  fx.getProgramName(name);
  // The letters a to w are 23 characters, which with the terminator fill 24 bytes.
  EXPECT_STREQ(name, "abcdefghijklmnopqrstuvw");
}

struct AutomateRecord {
  int calls = 0;
  int32_t index = -1;
  float value = -1;
};
// Global because the callback is a plain function with no test object to write to; a test must
// reset it before use.
AutomateRecord gAutomate;

intptr_t VST_CALL recordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*,
                                float opt) {
  // Answers the version query with a plausible number instead of the 0 given to other requests.
  if (opcode == audioMasterVersion) return 2400;
  if (opcode == audioMasterAutomate) {
    ++gAutomate.calls;
    gAutomate.index = index;
    gAutomate.value = opt;
  }
  return 0;
}

TEST(ParameterModel, AutomatedIntegerChangeReachesTheHostNormalized) {
  gAutomate = {};
  WahwahEffect fx(recordingHost);
  fx.setParameterInt(kParamLowFreq, 2050);
  EXPECT_EQ(gAutomate.calls, 0);  // the plain integer operation tells the host nothing
  fx.setParameterIntAutomated(kParamLowFreq, 2050);
  EXPECT_EQ(gAutomate.calls, 1);
  EXPECT_EQ(gAutomate.index, kParamLowFreq);
  // The host must receive (2050 - 100) / 3900 = 0.5, not the integer.
  EXPECT_EQ(gAutomate.value, intToNormalized(kParamLowFreq, 2050));
  EXPECT_FLOAT_EQ(gAutomate.value, 0.5f);
}

}  // namespace
