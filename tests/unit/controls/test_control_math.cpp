/*
 * Pins the arithmetic of the wheel, slider, value edit, meter and button rectangles to worked
 * numbers, without opening a window. Many tests run a table of inputs through one function. The
 * slider, value edit and meter models keep state between calls, so their tests make calls in a
 * fixed order, such as setRange, press and then drag, and check the state after the steps. Models
 * are prepared by writing their public fields directly. Each test builds its own objects, so the
 * order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/control_math.h"

namespace {

// The expected steps fit notches squared times 500 / elapsed ms, where the factor is cut to a
// whole number and is at least 1. One notch after 10 ms gives 50, and three notches after a second
// give 9, with the sign of the turn.
TEST(WheelStep, NotchesAndSpeed) {
  struct Case {
    int z;
    std::int32_t previous;  // -1: first message
    std::int32_t now;
    int expected;
  } cases[] = {
      {120, -1, 5, 1},                                  // first message: a long pause
      {-120, -1, 5, -1},       {120, 1000, 1010, 50},   // 10 ms after the previous one
      {-120, 1000, 1010, -50}, {240, 1000, 2000, 4},    // two notches at once
      {-360, 1000, 2000, -9},  {60, 1000, 2000, 1},     // part of a notch still counts as one
      {-1, 1000, 2000, -1},    {120, 1000, 1000, 500},  // same time counts as 1 ms
      {120, 1000, 900, 500},                            // time going back too
      {120, 1000, 1501, 1},                             // factor never below 1
      {120, -10, 10, 25},  // across the wrap of the tick count (-10 .. 10 is 20 ms)
  };
  for (const auto& c : cases) {
    WheelClock clock;
    // -1 leaves the clock as constructed, the state before a first message. It can therefore not
    // stand for a real earlier time in this table.
    if (c.previous != -1) {
      clock.seen = true;
      clock.lastWheelTime = c.previous;
    }
    EXPECT_EQ(WheelStep(c.z, c.now, clock), c.expected) << c.z << " at " << c.now;
    // The new time is stored even when it lies before the old one, so the next message is measured
    // from it.
    EXPECT_EQ(clock.lastWheelTime, c.now);
  }
  // The distance is the signed 16-bit high word: 0xFF88 is -120.
  WheelClock clock;
  // Read as unsigned, the same word would be 65416, a huge turn in the other direction.
  EXPECT_EQ(WheelStep(0xFF88, 0, clock), -1);
}

// The offset is value distance times travel over range, plus a half, cut toward zero: 50 x 131 /
// 100 = 65.5 gives 66. In the last row -131 + 0.5 = -130.5 is cut to -130. The product there is
// far beyond 32 bits, so it needs a wider type.
TEST(Slider, ThumbOffset) {
  struct Case {
    int value, minimum, maximum, travel, expected;
  } cases[] = {
      {50, 0, 100, 131, 66},  // the 160-pixel slider with a 29-pixel thumb
      {0, 0, 100, 131, 0},
      {100, 0, 100, 131, 131},
      {1, 0, 2, 3, 2},                          // a half rounds up
      {7, 5, 5, 131, 0},                        // empty range: no division
      {150, 0, 100, 131, 197},                  // unclamped value beyond the track end
      {-2000000000, 0, 2000000000, 131, -130},  // no overflow, truncated
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sliderThumbOffset(c.value, c.minimum, c.maximum, c.travel), c.expected)
        << c.value << " in " << c.minimum << ".." << c.maximum;
  }
}

// The outputs fit n x n / 2 + 1 in whole numbers with the sign of n, and 0 stays 0: 3 gives 4 + 1
// = 5. Single-pixel moves stay single steps, so fine setting remains possible.
TEST(Slider, Acceleration) {
  const int in[] = {0, 1, 2, 3, 4, 10, -1, -2, -4};
  const int out[] = {0, 1, 3, 5, 9, 51, -1, -3, -9};
  for (std::size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(sliderAccelerate(in[i]), out[i]);
}

TEST(Slider, DerivedPageStep) {
  EXPECT_EQ(sliderDerivedPageStep(0, 100, 160), 9);    // 1500 / 156
  EXPECT_EQ(sliderDerivedPageStep(0, 4000, 78), 810);  // 60000 / 74
  EXPECT_EQ(sliderDerivedPageStep(0, 5, 160), 1);      // at least 1
  EXPECT_EQ(sliderDerivedPageStep(0, 100, 2), 1500);   // length at least 1
  SliderModel m;
  m.pageStep = 7;
  EXPECT_TRUE(m.setRange(0, 100, 160));
  EXPECT_EQ(m.pageStep, 7);  // an explicit page step stays
  // setRange tells whether anything changed, so the same range a second time gives false.
  EXPECT_FALSE(m.setRange(0, 100, 160));
  SliderModel derived;
  EXPECT_TRUE(derived.setRange(0, 100, 160));
  EXPECT_EQ(derived.pageStep, 9);
}

// A horizontal thumb takes presses from its position up to 25 pixels further, here 66 to 91. A
// vertical one is hit from 29 pixels before its position to 6 before it, here 71 to 94.
TEST(Slider, ThumbHitTestUsesFixedSizes) {
  struct Case {
    bool vertical;
    int thumbPos, p;
    bool on;
  } cases[] = {
      {false, 66, 65, false}, {false, 66, 66, true},
      {false, 66, 91, true},  {false, 66, 92, false},  // 26, not 29
      {true, 100, 70, false}, {true, 100, 71, true},
      {true, 100, 94, true},  {true, 100, 95, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sliderPressOnThumb(c.vertical, c.thumbPos, c.p), c.on) << c.thumbPos << " " << c.p;
  }
}

// When the second argument is true, the point lies on the thumb: 12 pixels past its position when
// horizontal, 16 before it when vertical. Across the slider it is half the thickness less 2, so 20
// pixels give 8. When it is false, the given point comes back unchanged.
TEST(Slider, ReleasePoint) {
  const IntRect window{100, 200, 260, 220};
  IntPoint p = sliderReleasePoint(false, true, window, 66, IntPoint{5, 6});
  EXPECT_EQ(p.x, 100 + 66 + 12);
  EXPECT_EQ(p.y, 208);
  p = sliderReleasePoint(false, false, window, 66, IntPoint{5, 6});
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  p = sliderReleasePoint(true, true, IntRect{10, 20, 28, 172}, 90, IntPoint{});
  EXPECT_EQ(p.x, 17);
  EXPECT_EQ(p.y, 20 + 90 - 16);
}

// The outermost pixel row or column on a side counts as the edge, because the pointer can go no
// further there. In 1024 x 768, x from 1 to 1022 and y from 1 to 766 are clear. The centre is
// rounded down: 769 / 2 gives 384.
TEST(Slider, EdgesOfTheDesktop) {
  const IntRect desk{0, 0, 1024, 768};
  EXPECT_TRUE(sliderPointerClearOfEdges({1, 1}, desk));
  EXPECT_TRUE(sliderPointerClearOfEdges({1022, 766}, desk));
  EXPECT_FALSE(sliderPointerClearOfEdges({0, 100}, desk));
  EXPECT_FALSE(sliderPointerClearOfEdges({1023, 100}, desk));
  EXPECT_FALSE(sliderPointerClearOfEdges({100, 767}, desk));
  EXPECT_EQ(sliderRecentrePoint(desk).x, 512);
  EXPECT_EQ(sliderRecentrePoint(IntRect{0, 0, 1025, 769}).y, 384);
}

// Without acceleration a pixel is worth one unit. The value reaches 100 on the fifth move, yet
// drag() goes on returning true for the moves after it.
TEST(Slider, DragClampsAndCountsPixels) {
  SliderModel m;
  m.setRange(0, 100, 160);
  m.value = 50;
  m.press(10);
  std::vector<int> reported;
  for (int x = 20; x <= 310; x += 10) {
    ASSERT_TRUE(m.drag(x));
    reported.push_back(m.value);
  }
  EXPECT_EQ(reported.front(), 60);
  EXPECT_EQ(reported.back(), 100);
  EXPECT_TRUE(m.moved);
  // Vertical: up increases.
  SliderModel v;
  v.vertical = true;
  v.setRange(0, 100, 152);
  v.press(50);
  v.drag(47);
  EXPECT_EQ(v.value, 3);
  // Five pixels down from 47 would give -2, which is clamped to the minimum.
  v.drag(52);
  EXPECT_EQ(v.value, 0);
}

// Steps are counted from the previous pointer position, not from the press. 100 to 104 is 4
// pixels, accelerated to 9; back to 102 is -2, accelerated to -3, so 509 becomes 506.
TEST(Slider, AcceleratedDragAndEcho) {
  SliderModel m;
  m.setRange(0, 1000, 160);
  m.accelerate = true;
  m.value = 500;
  m.press(100);
  m.drag(104);
  EXPECT_EQ(m.value, 509);
  m.drag(102);
  EXPECT_EQ(m.value, 506);
  // The movement after a re-centring only moves the reference.
  m.skipMove = true;
  // The flag works for one movement and then clears itself. Without it, the jump to -300 would
  // count as a drag of hundreds of pixels. The next move to -299 is one pixel from the new
  // reference.
  EXPECT_FALSE(m.drag(-300));
  EXPECT_EQ(m.value, 506);
  EXPECT_FALSE(m.skipMove);
  m.drag(-299);
  EXPECT_EQ(m.value, 507);
  // Client coordinates are 16-bit.
  m.press(0);
  m.drag(0x1FFFF);  // -1
  EXPECT_EQ(m.value, 506);
}

// The table holds apart two things: whether the key counts as a change to report, and the value
// afterwards. Arrows report even when the value stays at a limit, while Home and End report
// nothing when already there.
TEST(Slider, Keys) {
  struct Case {
    int value;
    SliderKey key;
    bool applies;
    int after;
  } cases[] = {
      {50, SliderKey::Up, true, 51},      {50, SliderKey::Right, true, 51},
      {50, SliderKey::Down, true, 49},    {50, SliderKey::Left, true, 49},
      {0, SliderKey::Left, true, 0},  // arrows notify also at a limit
      {100, SliderKey::Up, true, 100},    {50, SliderKey::PageUp, true, 60},
      {95, SliderKey::PageUp, true, 100}, {50, SliderKey::PageDown, true, 40},
      {50, SliderKey::Home, true, 0},     {0, SliderKey::Home, false, 0},
      {50, SliderKey::End, true, 100},    {100, SliderKey::End, false, 100},
      {150, SliderKey::Up, true, 100},  // an unclamped value is clamped by the change
  };
  for (const auto& c : cases) {
    SliderModel m;
    // Set before setRange, which keeps an explicit page step and would otherwise derive one from
    // the length.
    m.pageStep = 10;
    m.setRange(0, 100, 160);
    m.value = c.value;
    EXPECT_EQ(m.key(c.key), c.applies) << c.value << " key " << static_cast<int>(c.key);
    EXPECT_EQ(m.value, c.after) << c.value << " key " << static_cast<int>(c.key);
  }
  // The range is written straight into the fields, so setRange gets no chance to derive a step in
  // place of the zero. A page key with a zero step is not reported.
  SliderModel zeroPage;
  zeroPage.pageStep = 0;
  zeroPage.minimum = 0;
  zeroPage.maximum = 10;
  EXPECT_FALSE(zeroPage.key(SliderKey::PageUp));
}

// The grid starts at the minimum, and the maximum is then added once more as a major tick. A full
// grid therefore ends with the same value twice, and the last entry is the major one.
TEST(Slider, Ticks) {
  std::vector<SliderTick> ticks;
  forEachSliderTick(0, 100, 10, [&](SliderTick t) { ticks.push_back(t); });
  ASSERT_EQ(ticks.size(), 12u);  // eleven positions, the maximum twice
  EXPECT_TRUE(ticks[0].major);
  for (int i = 1; i < 10; ++i) EXPECT_FALSE(ticks[i].major) << i;
  EXPECT_EQ(ticks[10].value, 100);
  EXPECT_EQ(ticks[11].value, 100);
  EXPECT_TRUE(ticks[11].major);

  ticks.clear();
  forEachSliderTick(-30, 25, 20, [&](SliderTick t) { ticks.push_back(t); });
  // -30, -10, 10 on the grid; 0 is never on it so no middle major; 25 once at the end.
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[2].value, 10);
  EXPECT_FALSE(ticks[1].major);
  EXPECT_EQ(ticks[3].value, 25);

  ticks.clear();
  forEachSliderTick(-20, 20, 20, [&](SliderTick t) { ticks.push_back(t); });
  EXPECT_TRUE(ticks[1].major);  // 0 is major

  ticks.clear();
  // A step of zero would never advance, so it gives no ticks at all, not even at the ends.
  forEachSliderTick(0, 100, 0, [&](SliderTick t) { ticks.push_back(t); });
  EXPECT_TRUE(ticks.empty());
  // The grid stops at the 32-bit limit instead of wrapping around.
  int count = 0;
  // 2147483000 and 2147483400 are on the grid, the next position would pass the limit, and the
  // maximum is added: three in all.
  forEachSliderTick(2147483000, 2147483647, 400, [&](SliderTick) { ++count; });
  EXPECT_EQ(count, 3);
}

// A move follows the axis in use, and up or right counts as positive. Once vertical, 2 across
// against 1 up keeps the axis, but 3 against 1, or 1 against 0, changes it. Squaring keeps the
// sign, and 200 squared, cut to 16 bits, becomes -25536.
TEST(ValueEdit, AxisLockAndSquaredSteps) {
  struct Move {
    int dx, dy;
    int step;
    bool vertical;
  };
  struct Case {
    bool square;
    std::vector<Move> moves;
  } cases[] = {
      {true, {{3, 0, 9, false}}},
      {false, {{3, 0, 3, false}}},
      {true, {{-3, 0, -9, false}}},
      {true, {{1, -3, 9, true}, {2, -1, 1, true}, {3, -1, 9, false}}},  // hysteresis
      {false, {{0, 2, -2, true}, {0, -5, 5, true}, {1, 0, 1, false}}},  // down decreases
      {true, {{0, 0, 0, false}}},
      {true, {{200, 0, static_cast<std::int16_t>(40000), false}}},  // kept to 16 bits
  };
  for (const auto& c : cases) {
    ValueEditDrag d;
    d.squareSteps = c.square;
    d.press(100, 100);
    // The table lists distances, but move() takes positions, so they are added up here.
    int x = 100, y = 100;
    for (const auto& mv : c.moves) {
      x += mv.dx;
      y += mv.dy;
      EXPECT_EQ(d.move(x, y), mv.step) << mv.dx << "," << mv.dy;
      EXPECT_EQ(d.verticalAxis, mv.vertical) << mv.dx << "," << mv.dy;
    }
  }
}

// Positions are rounded to the nearest pixel, halves upward, also below zero. They are not
// clamped, so the callers that draw must deal with values off the scale.
TEST(Meter, Positions) {
  EXPECT_EQ(meterPos(500, 147, 0, 1000), 74);  // 73.5 rounds up
  EXPECT_EQ(meterPos(-300, 140, -600, 0), 70);
  EXPECT_EQ(meterPos(-9999, 140, -600, 0), -2193);  // -2193.1 -> nearest
  EXPECT_EQ(meterPos(-1, 1, 0, 2), 0);              // -0.5 rounds up to 0
  EXPECT_EQ(meterPos(5, 100, 7, 7), 0);             // empty range
  // Lit rows of the 144-pixel level meter and the marker of the 154-pixel strip.
  EXPECT_EQ(meterLitTop(-300, 144, -600, 0), 72);
  // The top row fits 142 less the position on a 140-pixel scale, which leaves 2 pixels free at
  // both ends: -60 is at 126, so row 16. Louder values stop at row 2, and -1 means nothing is lit.
  EXPECT_EQ(meterLitTop(0, 144, -600, 0), 2);
  EXPECT_EQ(meterLitTop(500, 144, -600, 0), 2);
  EXPECT_EQ(meterLitTop(-60, 144, -600, 0), 16);
  EXPECT_EQ(meterLitTop(-600, 144, -600, 0), -1);
  EXPECT_EQ(meterLitTop(-9999, 144, -600, 0), -1);
  // The column fits 2 plus the position on a 147-pixel scale: 500 rounds to 74 and gives 76. Off
  // the scale the marker is not pinned to an end but left out, with -1.
  EXPECT_EQ(meterMarkerColumn(500, 154, 0, 1000), 76);
  EXPECT_EQ(meterMarkerColumn(0, 154, 0, 1000), 2);
  EXPECT_EQ(meterMarkerColumn(1000, 154, 0, 1000), 149);
  EXPECT_EQ(meterMarkerColumn(-10, 154, 0, 1000), -1);
  EXPECT_EQ(meterMarkerColumn(1030, 154, 0, 1000), -1);
}

// With ballistics the level rises at once but falls by at most 20 an update. The peak stays for 30
// updates and then falls by 30 each time.
TEST(Meter, Ballistics) {
  MeterModel m;
  m.ballistics = true;
  m.minimum = -600;
  m.maximum = 0;
  m.update(-600);
  EXPECT_EQ(m.level, -600);
  EXPECT_EQ(m.peak, -600);
  EXPECT_EQ(m.holdCount, 30);

  MeterModel loud;
  loud.ballistics = true;
  loud.update(0);
  for (int i = 1; i <= 30; ++i) {
    loud.update(-9999);
    ASSERT_EQ(loud.level, -20 * i);
    ASSERT_EQ(loud.peak, 0) << i;
  }
  loud.update(-9999);
  EXPECT_EQ(loud.peak, -30);
  loud.update(-9999);
  EXPECT_EQ(loud.peak, -60);

  MeterModel slow;
  slow.ballistics = true;
  slow.update(-100);
  slow.update(-500);  // lower than level - decay: the bar only falls by decay
  EXPECT_EQ(slow.level, -120);

  // Without ballistics the level takes the new value directly and the peak is not touched.
  MeterModel plain;
  plain.update(-100);
  plain.update(-500);
  EXPECT_EQ(plain.level, -500);
  EXPECT_EQ(plain.peak, -9999);

  MeterModel extreme;
  extreme.ballistics = true;
  // Taking the decay from this level would go below the 32-bit range, so the subtraction must be
  // limited or done in a wider type.
  extreme.level = -2147483647;
  extreme.update(-2147483647);  // no overflow below the 32-bit minimum
  EXPECT_EQ(extreme.level, -2147483647);
}

// The first flag moves the whole label right and down by one pixel; the second moves only its left
// edge, by 3.
TEST(Rects, LabelTextAndFocus) {
  struct Case {
    IntRect got, want;
  } cases[] = {
      {pushButtonLabelRect(76, 21, false, false), {2, 4, 74, 19}},
      {pushButtonLabelRect(76, 21, false, true), {5, 4, 74, 19}},
      {pushButtonLabelRect(76, 21, true, false), {3, 5, 75, 20}},
      {pushButtonLabelRect(76, 20, false, false), {2, 3, 74, 18}},  // even height: down by 1
      {valueEditTextRect(40, 21), {3, 4, 35, 18}},
      {valueEditTextRect(40, 20), {3, 3, 35, 17}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.left, c.want.left);
    EXPECT_EQ(c.got.top, c.want.top);
    EXPECT_EQ(c.got.right, c.want.right);
    EXPECT_EQ(c.got.bottom, c.want.bottom);
  }
  const int none[4] = {0, 0, 0, 0};
  IntRect f = pushButtonFocusRect(76, 21, false, none);
  EXPECT_EQ(f.left, 3);
  EXPECT_EQ(f.top, 3);
  EXPECT_EQ(f.right, 73);
  EXPECT_EQ(f.bottom, 18);
  // The insets are added to left, top, right and bottom in that order, after the one-pixel shift:
  // 3 + 1 + 1 = 5 for the left edge, and 18 + 1 - 2 = 17 for the bottom.
  const int insets[4] = {1, -1, 2, -2};
  f = pushButtonFocusRect(76, 21, true, insets);
  EXPECT_EQ(f.left, 5);
  EXPECT_EQ(f.top, 3);
  EXPECT_EQ(f.right, 76);
  EXPECT_EQ(f.bottom, 17);
}

}  // namespace
