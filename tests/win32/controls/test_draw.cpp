// Drawing primitives into real bitmaps, read back pixel by pixel.
#include <gtest/gtest.h>

#include "controls/dib.h"
#include "controls/toolkit.h"
#include "harness.h"

namespace {

// A 32-bit top-down DIB section selected into a memory context, filled with one colour.
class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h) {
    BITMAPINFO bi = TopDownDibInfo(w, h);
    bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                               nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < w * h; ++i) {
      bits_[i * 4 + 0] = static_cast<std::uint8_t>(fill.b);
      bits_[i * 4 + 1] = static_cast<std::uint8_t>(fill.g);
      bits_[i * 4 + 2] = static_cast<std::uint8_t>(fill.r);
      bits_[i * 4 + 3] = 0;
    }
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  Rgb at(int x, int y) const {
    GdiFlush();
    const std::uint8_t* p = bits_ + (y * w_ + x) * 4;
    return Rgb{p[2], p[1], p[0]};
  }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

// In the first case 128 of 255 is transparency, so the image counts for 127: red is (200 * 127 +
// 100 * 128) / 255 = 149. At opacity 160 the image's share is about 3/8, not 160 / 255: red moves
// from 100 to 137. Under the tint 200 grey becomes 217, 211, 102, while zero channels stay zero
// and red 240 ends at the limit of 255. Transparency 255 leaves the background as it was in both
// cases here.
TEST(Draw, BlendImageWorkedValuesThroughGdi) {
  struct Case {
    RawImage px;
    int opacity;
    std::uint32_t tint;
    Rgb expected;
  } cases[] = {
      {{200, 50, 0, 128}, 255, 0, {149, 75, 50}},
      {{200, 50, 0, 0}, 160, 0, {137, 81, 62}},
      {{200, 200, 200, 0}, 255, HighlightTint, {217, 211, 102}},
      {{240, 0, 0, 0}, 255, HighlightTint, {255, 0, 0}},
      {{9, 9, 9, 255}, 255, 0, {100, 100, 100}},
      {{9, 9, 9, 255}, 31, HighlightTint, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    Canvas canvas(6, 4, Rgb{100, 100, 100});
    auto img = solidImage(3, 2, c.px);
    BlendImage(canvas.dc(), 2, 1, 3, 2, img.data(), c.opacity, c.tint, 0);
    // Placed at (2, 1), the 3 x 2 image covers columns 2 to 4 and rows 1 to 2; the checks take two
    // opposite corners, then neighbours just outside.
    EXPECT_EQ(canvas.at(2, 1), c.expected);
    EXPECT_EQ(canvas.at(4, 2), c.expected);
    EXPECT_EQ(canvas.at(1, 1), (Rgb{100, 100, 100})) << "outside the rectangle";
    EXPECT_EQ(canvas.at(5, 2), (Rgb{100, 100, 100}));
    EXPECT_EQ(canvas.at(2, 3), (Rgb{100, 100, 100}));
  }
}

TEST(Draw, TintModeOneBorderAndRowOrder) {
  Canvas canvas(10, 8, Rgb{0, 0, 0});
  // Rows top first: the first image row must land on the top row.
  std::vector<RawImage> img = solidImage(10, 8, RawImage{200, 200, 200, 0});
  img[0] = RawImage{10, 20, 30, 0};
  BlendImage(canvas.dc(), 0, 0, 10, 8, img.data(), 255, HighlightTint, 1);
  EXPECT_EQ(canvas.at(0, 0), (Rgb{10, 20, 30}));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (x == 0 && y == 0) continue;
      // Mode 1 leaves an untinted border, two pixels wide at the left and top but one at the right
      // and bottom: the tint covers columns 2 to 8 of 10 and rows 2 to 6 of 8. The odd pixel at
      // (0, 0) lies in the border and so keeps its own colour.
      const bool inner = x >= 2 && x <= 8 && y >= 2 && y <= 6;
      EXPECT_EQ(canvas.at(x, y), inner ? (Rgb{217, 211, 102}) : (Rgb{200, 200, 200}))
          << x << "," << y;
    }
  }
}

TEST(Draw, BlendImageRectLightsPart) {
  Canvas canvas(4, 6, Rgb{0, 0, 0});
  // 4 x 6 image whose green byte is its row.
  std::vector<RawImage> img(24);
  for (int i = 0; i < 24; ++i) img[i] = RawImage{0, static_cast<std::uint8_t>(i / 4 * 10), 0, 0};
  // Rows 2 to 4 of the image, green 20 to 40, go to the same rows of the canvas. Rows 1 and 5 must
  // stay 0, though the image holds 10 and 50 there.
  BlendImageRect(canvas.dc(), 0, 2, 4, 3, 0, 2, img.data(), 4);
  EXPECT_EQ(canvas.at(0, 1).g, 0);
  EXPECT_EQ(canvas.at(0, 2).g, 20);
  EXPECT_EQ(canvas.at(3, 4).g, 40);
  EXPECT_EQ(canvas.at(3, 5).g, 0);
  BlendImage(canvas.dc(), 0, 0, 0, 5, img.data(), 255, 0, 0);  // empty: nothing happens
  BlendImageRect(canvas.dc(), 0, 0, 4, -1, 0, 0, img.data(), 4);
  EXPECT_EQ(canvas.at(0, 0).g, 0);
}

TEST(Draw, FocusFramesCoverTheOutermostPixels) {
  Canvas canvas(80, 24, Rgb{255, 255, 255});
  // Right and bottom of a RECT are exclusive, so the frame's last column is 72 and its last row
  // 17.
  DrawFocusFrame(canvas.dc(), RECT{3, 3, 73, 18});
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool onFrame =
          ((y == 3 || y == 17) && x >= 3 && x <= 72) || ((x == 3 || x == 72) && y >= 3 && y <= 17);
      ASSERT_EQ(canvas.at(x, y), onFrame ? (Rgb{144, 144, 144}) : (Rgb{255, 255, 255}))
          << x << "," << y;
    }
  }
  Canvas edit(40, 21, Rgb{255, 255, 255});
  DrawEditFocusFrame(edit.dc(), RECT{2, 2, 38, 19});
  // Top and left edges are red 225, bottom and right 200; the darker edges own the shared corners
  // (2, 18) and (37, 2).
  EXPECT_EQ(edit.at(2, 2), (Rgb{225, 0, 0}));
  EXPECT_EQ(edit.at(20, 2), (Rgb{225, 0, 0}));
  EXPECT_EQ(edit.at(2, 10), (Rgb{225, 0, 0}));
  EXPECT_EQ(edit.at(2, 17), (Rgb{225, 0, 0}));
  EXPECT_EQ(edit.at(2, 18), (Rgb{200, 0, 0})) << "the bottom edge is drawn last";
  EXPECT_EQ(edit.at(20, 18), (Rgb{200, 0, 0}));
  EXPECT_EQ(edit.at(37, 10), (Rgb{200, 0, 0}));
  EXPECT_EQ(edit.at(37, 2), (Rgb{200, 0, 0}));
  EXPECT_EQ(edit.at(38, 10), (Rgb{255, 255, 255}));
  EXPECT_EQ(edit.at(20, 19), (Rgb{255, 255, 255}));
  EXPECT_EQ(edit.at(20, 10), (Rgb{255, 255, 255}));
}

TEST(Draw, LineLeavesOutItsEndPoint) {
  Canvas canvas(10, 10, Rgb{0, 0, 0});
  DrawLine(canvas.dc(), 2, 5, 7, 5, RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(2, 5), (Rgb{10, 20, 30}));
  EXPECT_EQ(canvas.at(6, 5), (Rgb{10, 20, 30}));
  EXPECT_EQ(canvas.at(7, 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.at(1, 5), (Rgb{0, 0, 0}));
}

TEST(Draw, TransparentBlitKeepsKeyPixels) {
  // A 3 x 2 source: magenta except two pixels.
  BITMAPINFO bi = TopDownDibInfo(3, 2);
  std::uint8_t* bits = nullptr;
  HBITMAP source =
      CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  for (int i = 0; i < 6; ++i) {
    bits[i * 4 + 0] = 255;
    bits[i * 4 + 1] = 0;
    bits[i * 4 + 2] = 255;
  }
  bits[1 * 4 + 0] = 0;  // (1, 0) black
  bits[1 * 4 + 2] = 0;
  bits[5 * 4 + 0] = 128;  // (2, 1) grey-ish
  bits[5 * 4 + 1] = 128;
  bits[5 * 4 + 2] = 128;
  Canvas canvas(6, 4, Rgb{50, 60, 70});
  TransparentBlit(canvas.dc(), 2, 1, source, 0, 0, 3, 2, RGB(255, 0, 255));
  EXPECT_EQ(canvas.at(2, 1), (Rgb{50, 60, 70}));
  EXPECT_EQ(canvas.at(3, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.at(4, 2), (Rgb{128, 128, 128}));
  EXPECT_EQ(canvas.at(3, 2), (Rgb{50, 60, 70}));
  // From an offset inside the source.
  Canvas offset(2, 1, Rgb{1, 2, 3});
  TransparentBlit(offset.dc(), 0, 0, source, 1, 1, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(offset.at(0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(offset.at(1, 0), (Rgb{128, 128, 128}));
  DeleteObject(source);
}

TEST(Draw, MissingResourcesGiveNull) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  // Palette and size both start with a non-zero value, so the checks prove that a failed lookup
  // resets them.
  HPALETTE palette = reinterpret_cast<HPALETTE>(1);
  EXPECT_EQ(LoadSkinBitmap(self, 102, &palette), nullptr);
  EXPECT_EQ(palette, nullptr);
  DWORD size = 7;
  EXPECT_EQ(FindRawImage(self, 120, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FindRawImage(self, 9999), nullptr);
}

// The flag tells who owns the font: the stock font at 96 dpi is shared and reported as not
// created, while a created one belongs to the caller, who deletes it.
TEST(Draw, ToolkitFontAtScreenResolution) {
  HDC screen = GetDC(nullptr);
  bool created = true;
  HFONT font = ToolkitFont(screen, &created);
  ASSERT_NE(font, nullptr);
  if (GetDeviceCaps(screen, LOGPIXELSY) == 96) {
    EXPECT_FALSE(created);
    EXPECT_EQ(font, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  } else {
    EXPECT_TRUE(created);
    LOGFONTA lf{};
    GetObjectA(font, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, 14);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    DeleteObject(font);
  }
  ReleaseDC(nullptr, screen);
}

class RectInParent : public ControlTest {};

TEST_F(RectInParent, IsTheChildsPlaceInTheParentClient) {
  HWND c = create(STATICTEXT_CLASSNAME, 0, 37, 51, 20, 11);
  // The host sits at (100, 100) on the screen, so screen coordinates would give 137 and 151 for
  // left and top instead.
  RECT r = GetRectInParent(c);
  EXPECT_EQ(r.left, 37);
  EXPECT_EQ(r.top, 51);
  EXPECT_EQ(r.right, 57);
  EXPECT_EQ(r.bottom, 62);
}

}  // namespace
