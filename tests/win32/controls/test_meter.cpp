/*
 * Drives meter controls by message and reads the painted pixels back to see which rows or columns
 * are lit. The fixture supplies a grey unlit image and a green lit one, so green marks the bar,
 * peak line or marker. The usual order is create, set images, set range, set level, then read; one
 * test breaks that order on purpose to see what is painted without images.
 */
#include "harness.h"

namespace {

class Meter : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // At 154 x 144 pixels, one pair of buffers is large enough for both the 12 x 144 bar and the
    // 154 x 12 marker meter.
    unlit = solidImage(154, 144, RawImage{40, 40, 40, 0});
    lit = solidImage(154, 144, RawImage{0, 250, 0, 0});
  }
  HWND level(DWORD style) {
    HWND m = create(METER_CLASSNAME, METER_VERTICAL | style, 300, 150, 12, 144, 10024);
    SendMessageA(m, METER_SETIMAGES, reinterpret_cast<WPARAM>(unlit.data()),
                 reinterpret_cast<LPARAM>(lit.data()));
    // The lower end goes in wParam and the upper in lParam. The negative number is converted to
    // the unsigned type and relies on the receiver narrowing it back to int.
    SendMessageA(m, METER_SETRANGE, static_cast<WPARAM>(-600), 0);
    return m;
  }
  // Lit rows of column 5, as [first, last], or {-1, -1}.
  std::vector<int> litRows(HWND m) {
    // Collects each lit row and not just the two ends, so a gap in the bar fails the comparison
    // too.
    std::vector<int> rows;
    for (int y = 0; y < 144; ++y) {
      if (pixelOf(m, 5, y) == (Rgb{0, 250, 0})) rows.push_back(y);
    }
    return rows;
  }
  std::vector<RawImage> unlit, lit;
};

// Both ends are included; a first above last gives an empty vector.
std::vector<int> span(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

TEST_F(Meter, VerticalBarRows) {
  HWND m = level(0);
  // Two rows stay unlit at either end, leaving 140. Level -300 lights 300 x 140 / 600 = 70 rows,
  // 72 to 141; -595 gives 1.17, cut to one row; -599 gives less than one, so none. Levels outside
  // the range are clamped.
  struct Case {
    int level;
    std::vector<int> rows;
  } cases[] = {
      {-300, span(72, 141)}, {0, span(2, 141)}, {200, span(2, 141)},    {-600, {}},
      {-9999, {}},           {-599, {}},        {-595, span(141, 141)},
  };
  for (const auto& c : cases) {
    SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(c.level), 0);
    EXPECT_EQ(litRows(m), c.rows) << c.level;
  }
}

TEST_F(Meter, PeakLineHoldsThenFalls) {
  HWND m = level(METER_BALLISTICS);
  SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(-60), 0);
  // Bar rows 16..141; the peak line on rows 16 and 17 lies inside it.
  EXPECT_EQ(litRows(m), span(16, 141));
  // Nothing waits here: the hold advances with the level messages, so their number matters. Thirty
  // of them take the level from -60 to -660 while the peak stands still.
  for (int i = 0; i < 30; ++i) SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(-9999), 0);
  // Level -660 lights nothing; the peak is held at -60.
  EXPECT_EQ(litRows(m), span(16, 17));
  // The thirty-first low level ends the hold, and the peak drops by 30.
  SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(-9999), 0);
  // Peak -90: 140 - 119 = 21 -> rows 23, 24.
  EXPECT_EQ(litRows(m), span(23, 24));
}

TEST_F(Meter, MarkerColumns) {
  HWND m = create(METER_CLASSNAME, METER_MARKER | 0x20, 100, 44, 154, 12, 10023);
  SendMessageA(m, METER_SETIMAGES, reinterpret_cast<WPARAM>(unlit.data()),
               reinterpret_cast<LPARAM>(lit.data()));
  SendMessageA(m, METER_SETRANGE, 0, 1000);
  // The marker is 3 columns wide inside margins of 2, so it travels 154 - 4 - 3 = 147. Level 500
  // gives 73.5, rounded to 74, hence column 76. Unlike the bar, a level out of range hides the
  // marker instead of being clamped.
  struct Case {
    int level;
    int first;  // -1: no marker
  } cases[] = {{500, 76}, {0, 2}, {1000, 149}, {-20, -1}, {1100, -1}};
  for (const auto& c : cases) {
    SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(c.level), 0);
    std::vector<int> columns;
    for (int x = 0; x < 154; ++x) {
      if (pixelOf(m, x, 6) == (Rgb{0, 250, 0})) columns.push_back(x);
    }
    EXPECT_EQ(columns, c.first < 0 ? std::vector<int>{} : span(c.first, c.first + 2)) << c.level;
    EXPECT_EQ(pixelOf(m, c.first < 0 ? 80 : c.first, 0),
              c.first < 0 ? (Rgb{40, 40, 40}) : (Rgb{0, 250, 0}));
  }
}

TEST_F(Meter, WithoutImagesShowsItsLastComposition) {
  HWND m = create(METER_CLASSNAME, METER_VERTICAL, 300, 150, 12, 144, 10024);
  SendMessageA(m, METER_SETRANGE, static_cast<WPARAM>(-600), 0);
  SendMessageA(m, METER_SETLEVEL, 0, 0);
  EXPECT_EQ(pixelOf(m, 5, 50), (Rgb{0, 0, 0}));
  SendMessageA(m, METER_SETIMAGES, reinterpret_cast<WPARAM>(unlit.data()),
               reinterpret_cast<LPARAM>(lit.data()));
  // Sent again now that there are images, so the check does not depend on METER_SETIMAGES
  // composing by itself.
  SendMessageA(m, METER_SETLEVEL, 0, 0);
  EXPECT_EQ(pixelOf(m, 5, 50), (Rgb{0, 250, 0}));
  SendMessageA(m, METER_SETIMAGES, 0, 0);
  // With images this level would turn row 50 grey; green shows that nothing was composed anew.
  SendMessageA(m, METER_SETLEVEL, static_cast<WPARAM>(-600), 0);
  EXPECT_EQ(pixelOf(m, 5, 50), (Rgb{0, 250, 0}));
  // A hidden and shown meter paints the kept composition.
  ShowWindow(m, SW_HIDE);
  ShowWindow(m, SW_SHOW);
  UpdateWindow(m);
  EXPECT_EQ(pixelOf(m, 5, 50), (Rgb{0, 250, 0}));
}

TEST_F(Meter, TakesNoFocusAndIgnoresInput) {
  HWND m = level(0);
  sendMouse(m, WM_LBUTTONDOWN, 3, 3);
  SendMessageA(m, WM_KEYDOWN, VK_UP, 0);
  // Delivers posted messages too, so the empty log below covers both kinds of notification.
  pump();
  EXPECT_NE(GetFocus(), m);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(take().empty());
}

}  // namespace
