// The renderer's settings: parameters by name in their own units, automation lanes, data
// strings, counts.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "render_options.h"

namespace {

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
      // Units as musicians type them: any case, with or without a blank, scaled.
      {"Low Freq=4 kHz", kParamLowFreq, 4000},
      {"Low Freq=2.5k", kParamLowFreq, 2500},
      {"High Freq=2 KHZ", kParamHighFreq, 2000},
      {"High Freq=1.2345khz", kParamHighFreq, 1234},
      {"High Freq=800hz", kParamHighFreq, 800},
      {"High Freq=0.8 K", kParamHighFreq, 800},
      {"Low Gain=-3db", kParamLowGain, -30},
      {"Threshold=-24.5 DB", kParamThreshold, -245},
      {"Attack=0.15 s", kParamAttack, 150},
      {"Release=1.2S", kParamRelease, 1200},
      {"Release=450 MS", kParamRelease, 450},
      {"Tempo=96bpm", kParamTempo, 96},
      {"Mix=50%", kParamMix, 50},
      // Places beyond the parameter's are cut off, as the editor's boxes cut them.
      {"Low Q=7.45", kParamLowQ, 74},
      {"Low Freq=500.9", kParamLowFreq, 500},
      {"Low Gain=-0.05", kParamLowGain, 0},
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
    const char* says;
  };
  const Case cases[] = {
      {"Low Freq 500", "Name=value"},
      {"Lo Freq=500", "no parameter"},
      {"Low Freq=5000", "100..4000 Hz"},
      {"Low Freq=99", "100..4000 Hz"},
      {"Low Freq=5 kHz", "100..4000 Hz, not '5 kHz'"},
      {"Low Freq=0.05k", "100..4000 Hz"},
      {"Low Freq=5 ms", "in kHz, Hz or k"},
      {"Low Freq=5 k Hz", "not a value"},
      {"Low Freq=k", "not a value"},
      {"Low Freq=5x", "not a value"},
      {"Low Freq=1.2.3", "not a value"},
      {"Attack=0.2", "10..1000 ms"},
      {"Attack=2 kHz", "in ms or s"},
      {"Wah=50 %", "a whole number)"},
      {"Low Q=7.4 Hz", "a number)"},
      {"Low Gain=7", "-12.0..6.0 dB"},
      {"Mode=Wobble", "Manual, Auto, Triggered"},
      {"Mode=3", "0..2"},
      {"Tempo=", "not a value"},
      {"Tempo=99999999999999999999", "1..300 BPM"},
      {"Mix=50 dB", "not a value"},
      {"Tempo=--5", "not a value"},
  };
  for (const Case& c : cases) {
    ParamSetting s{};
    std::string error;
    EXPECT_FALSE(parseSetting(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(RenderOptions, AutomationLanes) {
  Automation lane{};
  std::string error;
  ASSERT_TRUE(parseAutomation("Wah=0s:0, 2s:100 ,4.5 s:0,5000ms:25, 6:25", lane, error)) << error;
  EXPECT_EQ(lane.index, kParamWah);
  const AutomationPoint want[] = {{0, 0}, {2000, 100}, {4500, 0}, {5000, 25}, {6000, 25}};
  ASSERT_EQ(lane.points.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(lane.points[i].milliseconds, want[i].milliseconds) << i;
    EXPECT_EQ(lane.points[i].integer, want[i].integer) << i;
  }
  // Values carry their units; a repeated time is a jump.
  ASSERT_TRUE(parseAutomation("low freq=0:500 Hz,1s:2k,1s:300", lane, error)) << error;
  EXPECT_EQ(lane.index, kParamLowFreq);
  EXPECT_EQ(lane.points[1].integer, 2000);
  EXPECT_EQ(lane.points[2].milliseconds, 1000);
  ASSERT_TRUE(parseAutomation("Mode=0:Manual,1s:triggered", lane, error)) << error;
  EXPECT_EQ(lane.points[1].integer, kModeTriggered);
}

TEST(RenderOptions, AutomationValuesAlongTheLane) {
  Automation lane{};
  std::string error;
  ASSERT_TRUE(parseAutomation("Low Freq=1s:100,3s:4000,3s:1000,4s:2000", lane, error)) << error;
  struct Case {
    double seconds;
    int integer;
  };
  const Case cases[] = {
      {0.0, 100},  {1.0, 100},   {1.5, 1075}, {2.0, 2050},   {2.999, 3998},
      {3.0, 1000}, {3.25, 1250}, {4.0, 2000}, {100.0, 2000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalizedToInt(kParamLowFreq, automationValue(lane, c.seconds)), c.integer)
        << c.seconds;
  // A point's own value reaches the effect exactly, at either end of every range.
  for (int i = 0; i < kNumParams; ++i)
    for (int v : {kParams[i].minimum, kParams[i].maximum()}) {
      const Automation one{i, {{0, v}}};
      EXPECT_EQ(normalizedToInt(i, automationValue(one, 0.5)), v) << kParams[i].name;
    }
}

TEST(RenderOptions, AutomationErrorsNameThePoint) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"Wah 0s:0", "Name=time:value"},
      {"Wha=0s:0,1s:100", "no parameter is called 'Wha'"},
      {"Wah=0s:0,2s:100,1s:0", "point 3 ('1s:0'): comes before"},
      {"Wah=0s:0,1s:150", "point 2 ('1s:150'): Wah must lie within 0..100"},
      {"Low Freq=0s:50", "point 1 ('0s:50'): Low Freq must lie within 100..4000 Hz"},
      {"Wah=0s:0,1s", "point 2 ('1s'): not of the form time:value"},
      {"Wah=0s:0,,1s:5", "point 2 (''): not of the form"},
      {"Wah=", "point 1 (''): not of the form"},
      {"Wah=-1s:0", "point 1 ('-1s:0'): the time is not a time"},
      {"Wah=1 h:0", "point 1 ('1 h:0'): the time is not a time"},
      {"Wah=0:loud", "point 1 ('0:loud'): Wah: 'loud' is not a value"},
  };
  for (const Case& c : cases) {
    Automation lane{};
    std::string error;
    EXPECT_FALSE(parseAutomation(c.text, lane, error)) << c.text;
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
