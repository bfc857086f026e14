// The renderer's built-in signals, which the factory presets' level check measures the presets
// with, and the meter it measures them by.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo_signal.h"
#include "level_meter.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr float kPeak = 0.8912509f;  // -1 dBFS

LevelMeter measured(const StereoSignal& s) {
  LevelMeter m;
  m.add(s.left.data(), s.right.data(), s.left.size());
  return m;
}

TEST(DemoSignal, EverySignalHasItsLengthAndPeaksWhereAsked) {
  for (const char* name : {"guitar", "drums", "bass"}) {
    SCOPED_TRACE(name);
    DemoSignal which{};
    ASSERT_TRUE(demoSignalByName(name, which));
    const StereoSignal s = demoSignal(which, kRate, 2.0, kPeak);
    ASSERT_EQ(s.frames(), 88200);
    ASSERT_EQ(s.right.size(), s.left.size());
    const LevelMeter m = measured(s);
    EXPECT_NEAR(m.peakDb(), -1.0, 1e-4);
    // Music, not a click: the loudness of a played part, well below the peak.
    EXPECT_GT(m.rmsDb(), -30.0);
    EXPECT_LT(m.rmsDb(), -4.0);
    // The same on every run: the presets' levels are checked against fixed limits.
    const StereoSignal again = demoSignal(which, kRate, 2.0, kPeak);
    EXPECT_EQ(again.left, s.left);
    EXPECT_EQ(again.right, s.right);
  }
}

TEST(DemoSignal, TheGuitarIsTheDemo) {
  DemoSignal which{};
  ASSERT_TRUE(demoSignalByName("guitar", which));
  EXPECT_EQ(demoSignal(which, kRate, 1.0, 0.5f).left, pluckedChords(kRate, 1.0).left);
}

TEST(DemoSignal, SignalsDifferInWhereTheyPlay) {
  const StereoSignal drums = drumLoop(kRate, 2.0, kPeak);
  const StereoSignal bass = bassLine(kRate, 2.0, kPeak);
  // The hats sit right of centre; the bass in the middle.
  EXPECT_NE(drums.left, drums.right);
  EXPECT_EQ(bass.left, bass.right);
  // A bass line is low: a first-order high-pass at 1 kHz leaves little of it, and more of the
  // drums, whose hats and snare are bright.
  auto highShare = [](const std::vector<float>& x) {
    const float k = std::exp(-2.0f * 3.14159265f * 1000.0f / kRate);
    double all = 0.0, high = 0.0;
    float low = 0.0f;
    for (float v : x) {
      low = v + k * (low - v);
      all += static_cast<double>(v) * v;
      high += static_cast<double>(v - low) * (v - low);
    }
    return high / all;
  };
  EXPECT_LT(highShare(bass.left), 0.05);
  EXPECT_GT(highShare(drums.right), 2.0 * highShare(bass.left));
}

TEST(DemoSignal, UnknownNamesAreRefused) {
  DemoSignal which = DemoSignal::Drums;
  for (const char* name : {"", "Guitar", "piano", "bass "}) {
    EXPECT_FALSE(demoSignalByName(name, which)) << "'" << name << "'";
    EXPECT_EQ(which, DemoSignal::Drums);
  }
}

TEST(LevelMeter, MeasuresBothChannelsTogetherAndBeyondFullScale) {
  struct Case {
    std::vector<float> left, right;
    double peakDb, rmsDb;
  };
  const Case cases[] = {
      {{1.0f, -1.0f}, {1.0f, -1.0f}, 0.0, 0.0},
      {{0.5f, -0.5f}, {0.0f, 0.0f}, -6.0206, -9.0309},  // a silent channel halves the power
      {{2.0f, 0.0f}, {0.0f, 0.0f}, 6.0206, 0.0},        // an over, as it is, not clipped
      {{0.0f}, {-0.25f}, -12.0412, -15.0515},
  };
  for (const Case& c : cases) {
    LevelMeter m;
    m.add(c.left.data(), c.right.data(), c.left.size());
    EXPECT_NEAR(m.peakDb(), c.peakDb, 1e-3);
    EXPECT_NEAR(m.rmsDb(), c.rmsDb, 1e-3);
  }
  // Blocks add up to the whole.
  LevelMeter whole, parts;
  const float l[4] = {0.1f, -0.7f, 0.3f, 0.2f}, r[4] = {0.0f, 0.4f, -0.9f, 0.05f};
  whole.add(l, r, 4);
  parts.add(l, r, 1);
  parts.add(l + 1, r + 1, 3);
  EXPECT_DOUBLE_EQ(parts.peakDb(), whole.peakDb());
  EXPECT_DOUBLE_EQ(parts.rmsDb(), whole.rmsDb());
  // Nothing measured, or only zeros: silence, not a NaN or infinity.
  const LevelMeter none;
  EXPECT_LT(none.rmsDb(), -150.0);
  LevelMeter zeros;
  const float z[2] = {0.0f, 0.0f};
  zeros.add(z, z, 2);
  EXPECT_LT(zeros.peakDb(), -150.0);
  EXPECT_LT(zeros.rmsDb(), -150.0);
}

}  // namespace
