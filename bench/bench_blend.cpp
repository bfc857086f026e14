// Cost per pixel of the raw image blend, against a straightforward per-pixel form of the same
// arithmetic (divisions in the loop) measured in the same run. Items are pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "controls/pixel_blend.h"

namespace {

// Blends the image over the destination in place. t is the share of the destination that stays: 0
// shows the image pixel, 255 leaves the destination as it was. Both buffers are walked without row
// padding, and the fourth destination byte is not written.
void straightforwardBlend(std::uint8_t* d, int w, int h, const RawImage* img, int opacity,
                          std::uint32_t tint, int tintMode) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, ++img, d += 4) {
      // An opacity of 255 means the image's own t alone. Otherwise the two combine: opacity 160
      // with t = 51 gives 160 + 95 * 51 / 255 = 179.
      const int t = opacity == 255 ? img->t : opacity + ((255 - opacity) * img->t) / 255;
      // Raising 1..255 to 2..256 makes the shift by 8 exact at the top: t = 255 gives u = 256,
      // which returns d unchanged.
      const int u = t > 0 ? t + 1 : 0;
      int r = img->r, g = img->g, b = img->b;
      // A non-zero tintMode leaves a frame untinted: the 76 x 21 shape is tinted in columns 2 to
      // 74 and rows 2 to 19.
      const bool tinted =
          tint != 0 && (tintMode == 0 || (x >= 2 && x <= w - 2 && y >= 2 && y <= h - 2));
      if (tinted) {
        // The top byte of the tint is the divisor, so a non-zero tint needs a non-zero top byte. A
        // tint byte larger than the divisor can push a channel past 255, hence the caps below.
        const int div = static_cast<int>(tint >> 24);
        r = r * static_cast<int>(tint & 0xFF) / div;
        g = g * static_cast<int>((tint >> 8) & 0xFF) / div;
        b = b * static_cast<int>((tint >> 16) & 0xFF) / div;
        r = r > 255 ? 255 : r;
        g = g > 255 ? 255 : g;
        b = b > 255 ? 255 : b;
      }
      d[0] = static_cast<std::uint8_t>(b + (((d[0] - b) * u) >> 8));
      d[1] = static_cast<std::uint8_t>(g + (((d[1] - g) * u) >> 8));
      d[2] = static_cast<std::uint8_t>(r + (((d[2] - r) * u) >> 8));
    }
  }
}

struct Shape {
  int w, h, opacity;
  std::uint32_t tint;
  int tintMode;
};

// The meter strip, a latched disabled button face and a focused slider thumb.
constexpr Shape kShapes[] = {
    {154, 12, 255, 0, 0},
    {76, 21, 160, HighlightTint, 1},
    {29, 16, 255, HighlightTint, 0},
};

struct Buffers {
  std::vector<RawImage> image;
  std::vector<std::uint8_t> destination;
  explicit Buffers(const Shape& s)
      : image(static_cast<std::size_t>(s.w * s.h)),
        destination(static_cast<std::size_t>(s.w * s.h * 4)) {
    // The fixed seed gives both benchmarks identical pixels for a given shape.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      // The top byte is used because the low bits of such a generator repeat after short periods.
      seed = seed * 1664525u + 1013904223u;
      return static_cast<std::uint8_t>(seed >> 24);
    };
    for (auto& p : image) p = RawImage{next(), next(), next(), next()};
    for (auto& b : destination) b = next();
  }
};

void BM_BlendImage(benchmark::State& state) {
  const Shape& s = kShapes[state.range(0)];
  Buffers b(s);
  for (auto _ : state) {
    blendImagePixels(b.destination.data(), s.w, s.h, b.image.data(), s.opacity, s.tint, s.tintMode);
    benchmark::DoNotOptimize(b.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.w * s.h);
  state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

void BM_StraightforwardBlend(benchmark::State& state) {
  const Shape& s = kShapes[state.range(0)];
  Buffers b(s);
  for (auto _ : state) {
    straightforwardBlend(b.destination.data(), s.w, s.h, b.image.data(), s.opacity, s.tint,
                         s.tintMode);
    benchmark::DoNotOptimize(b.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.w * s.h);
  state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

void BM_BlendImageRect(benchmark::State& state) {
  // The lit part of a level meter at half scale: 12 x 70 rows of a 12 x 144 image.
  Buffers b(Shape{12, 144, 255, 0, 0});
  for (auto _ : state) {
    blendImageRectPixels(b.destination.data(), 12, 70, 0, 72, b.image.data(), 12);
    benchmark::DoNotOptimize(b.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 12 * 70);
}

// DenseRange includes both ends, so 0 to 2 must stay in step with the entries of kShapes.
BENCHMARK(BM_BlendImage)->DenseRange(0, 2);
BENCHMARK(BM_StraightforwardBlend)->DenseRange(0, 2);
BENCHMARK(BM_BlendImageRect);

}  // namespace

BENCHMARK_MAIN();
