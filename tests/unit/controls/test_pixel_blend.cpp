/*
 * Checks how image pixels are mixed into a buffer of four bytes a pixel. Small helpers fill a
 * buffer, blend into it and read it back as plain numbers. The results are held against
 * hand-worked values, against a slower reference for random images, and against the per-pixel
 * functions over long runs of byte values. In the image, t is transparency: 0 covers the
 * background and 255 leaves it as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "controls/pixel_blend.h"

namespace {

// The order is that of the buffer, blue first, while RawImage starts with red. The int members
// leave room for negative differences and print as numbers in failure messages, where bytes would
// print as characters.
struct Bgr {
  int b, g, r;
};

// A destination buffer of one colour, with a marker in the fourth byte that the blend must keep.
std::vector<std::uint8_t> filled(int pixels, Bgr c, std::uint8_t fourth = 0x5A) {
  std::vector<std::uint8_t> d(static_cast<std::size_t>(pixels) * 4);
  for (int i = 0; i < pixels; ++i) {
    d[i * 4 + 0] = static_cast<std::uint8_t>(c.b);
    d[i * 4 + 1] = static_cast<std::uint8_t>(c.g);
    d[i * 4 + 2] = static_cast<std::uint8_t>(c.r);
    d[i * 4 + 3] = fourth;
  }
  return d;
}

Bgr at(const std::vector<std::uint8_t>& d, int i) {
  return Bgr{d[i * 4], d[i * 4 + 1], d[i * 4 + 2]};
}

// Blends one pixel with tint mode 0 and also checks the fourth byte, so tests that go through here
// cover that rule too.
Bgr blendOne(RawImage src, Bgr dst, int opacity, std::uint32_t tint = 0) {
  auto d = filled(1, dst);
  blendImagePixels(d.data(), 1, 1, &src, opacity, tint, 0);
  EXPECT_EQ(d[3], 0x5A) << "fourth byte must be kept";
  return at(d, 0);
}

// Straight from the rule, with divisions where the library uses tables and shifts.
Bgr reference(RawImage s, Bgr d, int opacity, std::uint32_t tint, bool tintThis) {
  // The opacity raises the pixel's own transparency: 160 on an opaque pixel gives 160. 255 is a
  // special case that leaves t alone; the formula would turn it into 255 and hide the image.
  int t = opacity == 255 ? s.t : opacity + ((255 - opacity) * s.t) / 255;
  // The added 1 turns 255 into 256, so a clear pixel gives back the background exactly after the
  // division by 256. 0 stays 0, so an opaque pixel is exact as well.
  int u = t > 0 ? t + 1 : 0;
  int r = s.r, g = s.g, b = s.b;
  if (tint != 0 && tintThis) {
    // The top byte divides and the three lower bytes multiply red, green and blue, red lowest. A
    // nonzero tint must therefore have a nonzero top byte.
    int div = static_cast<int>(tint >> 24);
    r = std::min(255, r * static_cast<int>(tint & 0xFF) / div);
    g = std::min(255, g * static_cast<int>((tint >> 8) & 0xFF) / div);
    b = std::min(255, b * static_cast<int>((tint >> 16) & 0xFF) / div);
  }
  auto mix = [u](int S, int D) {
    int num = (D - S) * u;
    int q = num / 256;
    // C++ division cuts toward zero, but a right shift rounds down. For S 200, D 100 and u 129,
    // -12900 / 256 gives -50, and the correction makes it -51, so the result is 149.
    if (num % 256 != 0 && num < 0) --q;  // floor
    return S + q;
  };
  return Bgr{mix(b, d.b), mix(g, d.g), mix(r, d.r)};
}

TEST(PixelBlend, WorkedValues) {
  struct Case {
    RawImage src;
    int opacity;
    std::uint32_t tint;
    Bgr expected;
  } cases[] = {
      {{200, 50, 0, 128}, 255, 0, {50, 75, 149}},
      {{200, 50, 0, 0}, 160, 0, {62, 81, 137}},
      {{200, 50, 0, 0}, 255, 0, {0, 50, 200}},  // opaque: the image itself
      {{200, 200, 200, 0}, 255, HighlightTint, {102, 211, 217}},
      {{240, 10, 10, 0}, 255, HighlightTint, {5, 10, 255}},  // 240 x 255 / 235 = 260 -> 255
  };
  for (const auto& c : cases) {
    Bgr out = blendOne(c.src, Bgr{100, 100, 100}, c.opacity, c.tint);
    EXPECT_EQ(out.r, c.expected.r) << "opacity " << c.opacity;
    EXPECT_EQ(out.g, c.expected.g) << "opacity " << c.opacity;
    EXPECT_EQ(out.b, c.expected.b) << "opacity " << c.opacity;
  }
  RawImage tinted = pixel::tintPixel(RawImage{200, 200, 200, 7}, HighlightTint);
  EXPECT_EQ(tinted.r, 217);
  EXPECT_EQ(tinted.g, 211);
  EXPECT_EQ(tinted.b, 102);
  EXPECT_EQ(tinted.t, 7);
}

// With t at 255 the effective transparency stays 255 whatever the opacity. The weight is then 256,
// and both the image colour and the tint cancel out.
TEST(PixelBlend, ClearPixelLeavesDestinationAtEveryOpacity) {
  for (int opacity = 0; opacity <= 255; ++opacity) {
    for (Bgr dst : {Bgr{0, 0, 0}, Bgr{255, 255, 255}, Bgr{17, 128, 254}}) {
      Bgr out = blendOne(RawImage{255, 0, 99, 255}, dst, opacity, HighlightTint);
      ASSERT_EQ(out.r, dst.r) << opacity;
      ASSERT_EQ(out.g, dst.g) << opacity;
      ASSERT_EQ(out.b, dst.b) << opacity;
    }
  }
}

TEST(PixelBlend, OpacityWeights) {
  // An opaque pixel at opacity 160 goes 161/256 toward the background, at 192 193/256.
  EXPECT_EQ(pixel::blendWeight(pixel::effectiveTransparency(0, 160)), 161);
  EXPECT_EQ(pixel::blendWeight(pixel::effectiveTransparency(0, 192)), 193);
  EXPECT_EQ(pixel::blendWeight(pixel::effectiveTransparency(0, 255)), 0);
  EXPECT_EQ(pixel::blendWeight(pixel::effectiveTransparency(255, 255)), 256);
  Bgr out = blendOne(RawImage{0, 0, 0, 0}, Bgr{255, 255, 255}, 192);
  EXPECT_EQ(out.r, (255 * 193) >> 8);
}

TEST(PixelBlend, MatchesTheRuleForRandomPixels) {
  // The fixed seed gives the same pixels on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  const int w = 9, h = 7;
  for (int round = 0; round < 200; ++round) {
    std::vector<RawImage> img(w * h);
    std::vector<std::uint8_t> dst(w * h * 4);
    for (auto& p : img) {
      p = RawImage{static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                   static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng))};
    }
    for (auto& b : dst) b = static_cast<std::uint8_t>(byte(rng));
    // 255 takes a path of its own and would seldom come up by chance, so every third round forces
    // it. Tint and mode go through their four combinations in four rounds.
    const int opacity = round % 3 == 0 ? 255 : byte(rng);
    const std::uint32_t tint = round % 2 == 0 ? HighlightTint : 0u;
    const int mode = round % 4 < 2 ? 0 : 1;
    // The blend works on a copy, because the reference below needs the background as it was
    // before.
    auto out = dst;
    blendImagePixels(out.data(), w, h, img.data(), opacity, tint, mode);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int i = y * w + x;
        // The untinted border is uneven: two columns on the left and two rows at the top, but one
        // at the right and one at the bottom. With w = 9, columns 2 to 7 are tinted.
        bool tintThis = mode == 0 || (x >= 2 && x <= w - 2 && y >= 2 && y <= h - 2);
        Bgr want = reference(img[i], at(dst, i), opacity, tint, tintThis);
        Bgr got = at(out, i);
        ASSERT_EQ(got.r, want.r) << "round " << round << " pixel " << i;
        ASSERT_EQ(got.g, want.g) << "round " << round << " pixel " << i;
        ASSERT_EQ(got.b, want.b) << "round " << round << " pixel " << i;
        ASSERT_EQ(out[i * 4 + 3], dst[i * 4 + 3]);
      }
    }
  }
}

TEST(PixelBlend, TintModeOneKeepsTheBorder) {
  const int w = 8, h = 6;
  // Opaque pixels at opacity 255 come out as the image itself, so any difference between border
  // and interior is due to the tint.
  std::vector<RawImage> img(w * h, RawImage{200, 200, 200, 0});
  auto d = filled(w * h, Bgr{0, 0, 0});
  blendImagePixels(d.data(), w, h, img.data(), 255, HighlightTint, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool interior = x >= 2 && x <= w - 2 && y >= 2 && y <= h - 2;
      EXPECT_EQ(at(d, y * w + x).r, interior ? 217 : 200) << x << "," << y;
      EXPECT_EQ(at(d, y * w + x).b, interior ? 102 : 200) << x << "," << y;
    }
  }
}

TEST(PixelBlend, RectReadsTheSubImage) {
  // A 5 x 4 image whose pixel red byte is its index; copy the 2 x 2 part at (3, 1).
  std::vector<RawImage> img(20);
  for (int i = 0; i < 20; ++i) img[i] = RawImage{static_cast<std::uint8_t>(i), 0, 0, 0};
  auto d = filled(4, Bgr{9, 9, 9});
  // The first pixel is index 1 x 5 + 3 = 8. The second row starts one image width later, at 13,
  // not one rectangle width later.
  blendImageRectPixels(d.data(), 2, 2, 3, 1, img.data(), 5);
  EXPECT_EQ(at(d, 0).r, 8);
  EXPECT_EQ(at(d, 1).r, 9);
  EXPECT_EQ(at(d, 2).r, 13);
  EXPECT_EQ(at(d, 3).r, 14);
  // imageWidth 0 means rows as wide as the rectangle.
  auto e = filled(4, Bgr{9, 9, 9});
  // With rows of 2, the start is 1 x 2 + 0 = 2 and the last pixel is 5.
  blendImageRectPixels(e.data(), 2, 2, 0, 1, img.data(), 0);
  EXPECT_EQ(at(e, 0).r, 2);
  EXPECT_EQ(at(e, 3).r, 5);
}

// Both buffers hold a single pixel, so sizes with a zero or negative side must be turned away
// before any pixel is touched. A null image is ignored in the same way.
TEST(PixelBlend, EmptyRectanglesDoNothing) {
  RawImage px{1, 2, 3, 0};
  auto d = filled(1, Bgr{7, 7, 7});
  for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 2}, std::pair{2, -1}}) {
    blendImagePixels(d.data(), w, h, &px, 255, 0, 0);
    blendImageRectPixels(d.data(), w, h, 0, 0, &px, 1);
    EXPECT_EQ(at(d, 0).r, 7);
  }
  blendImagePixels(d.data(), 1, 1, nullptr, 255, 0, 0);
  EXPECT_EQ(at(d, 0).r, 7);
}

}  // namespace

namespace {

// The blend's shortcuts (multiply-and-shift for / 255, reciprocals for the tint divisor) must
// agree with the plain divisions for every byte they can meet.
TEST(PixelBlend, ShortcutsAgreeWithDivisionEverywhere) {
  for (int opacity = 0; opacity <= 255; ++opacity) {
    for (int t = 0; t <= 255; ++t) {
      // Black on white leaves only the weight in the result: 255 x u / 256, rounded down. The
      // loops cover the 65536 pairs of opacity and t.
      RawImage px{0, 0, 0, static_cast<std::uint8_t>(t)};
      std::uint8_t d[4] = {255, 255, 255, 0};
      blendImagePixels(d, 1, 1, &px, opacity, 0, 0);
      const int u = pixel::blendWeight(pixel::effectiveTransparency(t, opacity));
      ASSERT_EQ(d[0], (255 * u) >> 8) << "opacity " << opacity << " t " << t;
    }
  }
  for (std::uint32_t divisor : {1u, 2u, 3u, 7u, 100u, 235u, 254u, 255u}) {
    for (std::uint32_t m = 0; m <= 255; ++m) {
      // The divisor in the top byte keeps the tint nonzero even when m is 0; a tint of 0 would
      // mean no tint at all.
      const std::uint32_t tint = (divisor << 24) | (m << 16) | (m << 8) | m;
      for (int c = 0; c <= 255; ++c) {
        RawImage px{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c),
                    static_cast<std::uint8_t>(c), 0};
        // The pixel is opaque, so the black background adds nothing and the tinted channel can be
        // read directly. The three colours share the same c and m, so checking red is enough.
        std::uint8_t d[4] = {0, 0, 0, 0};
        blendImagePixels(d, 1, 1, &px, 255, tint, 0);
        ASSERT_EQ(d[2], pixel::tintChannel(c, m, divisor)) << c << " x " << m << " / " << divisor;
      }
    }
  }
}

}  // namespace
