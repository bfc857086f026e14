// The renderer's settings: parameters by name in their own units, data strings, counts.
#include <gtest/gtest.h>

#include <string>

#include "render_options.h"

namespace {

// Settings with one decimal are kept as tenths: 7.4 becomes 74 and -1.5 dB becomes -15, while Hz,
// ms, BPM and percent stay whole numbers. Names match in any case, the unit may be left out, and a
// mode may be given by name or number.
TEST(RenderOptions, SettingsInTheirOwnUnits) {
  struct Case {
    const char* text;
    int index, integer;
  };
  const Case cases[] = {
      {"Low Freq=500", kParamLowFreq, 500},
      {"low freq = 500 Hz", kParamLowFreq, 500},
      {"Mode=Triggered", kParamMode, 2},
      {"mode=manual", kParamMode, 0},
      {"Mode=1", kParamMode, 1},
      {"Low Q=7.4", kParamLowQ, 74},
      {"High Q=10", kParamHighQ, 100},
      {"Low Gain=-1.5 dB", kParamLowGain, -15},
      {"High Gain=+6dB", kParamHighGain, 60},
      {"Threshold=-60", kParamThreshold, -600},
      {"Output=0.0", kParamOutput, 0},
      {"Tempo=300 BPM", kParamTempo, 300},
      {"Attack=10ms", kParamAttack, 10},
      {"Mix=35 %", kParamMix, 35},
  };
  for (const Case& c : cases) {
    ParamSetting s{};
    std::string error;
    ASSERT_TRUE(parseSetting(c.text, s, error)) << c.text << ": " << error;
    EXPECT_EQ(s.index, c.index) << c.text;
    EXPECT_EQ(s.integer, c.integer) << c.text;
  }
}

TEST(RenderOptions, SettingsThatCannotBeUsedSayWhy) {
  struct Case {
    const char* text;
    // A part of the message that has to appear, so the rest of its wording may change.
    const char* says;
  };
  // The 20 nines are past what 64 bits hold and still have to be reported as out of range, not
  // wrapped into some smaller tempo.
  const Case cases[] = {
      {"Low Freq 500", "Name=value"},
      {"Lo Freq=500", "no parameter"},
      {"Low Freq=5000", "100..4000 Hz"},
      {"Low Freq=99", "100..4000 Hz"},
      {"Low Freq=500.5", "whole number"},
      {"Low Q=7.45", "one decimal"},
      {"Low Gain=7", "-12.0..6.0 dB"},
      {"Mode=Wobble", "mode name"},
      {"Mode=3", "0..2"},
      {"Tempo=", "not a value"},
      {"Tempo=99999999999999999999", "1..300 BPM"},
      {"Mix=50 dB", "not a value"},
  };
  for (const Case& c : cases) {
    ParamSetting s{};
    std::string error;
    EXPECT_FALSE(parseSetting(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(RenderOptions, DataStrings) {
  int ints[kNumParams] = {};
  std::string error;
  // Fourteen fields in parameter order. They repeat the built-in defaults, so changing a default
  // in kParams means changing this string too.
  ASSERT_TRUE(parseDataString("1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100", ints, error))
      << error;
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(ints[i], kParams[i].defaultInt) << i;

  // In turn: too few fields, one too many, a field that is no number, one beyond its range, and no
  // text at all.
  for (const char* bad : {"1,50,784", "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100,5",
                          "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,x",
                          "1,50,9999,74,-11,2020,25,-20,120,200,300,-200,120,100", ""}) {
    EXPECT_FALSE(parseDataString(bad, ints, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(RenderOptions, Counts) {
  int n = 0;
  EXPECT_TRUE(parseCount("512", 65536, n));
  EXPECT_EQ(n, 512);
  // Zero and below are refused, 65537 is one above the limit passed in, and 1.5 is refused rather
  // than cut to 1.
  for (const char* bad : {"0", "-3", "65537", "1.5", "", "abc"})
    EXPECT_FALSE(parseCount(bad, 65536, n)) << bad;
}

}  // namespace
