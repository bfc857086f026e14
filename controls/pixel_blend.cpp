/*
 * Mixes raw image pixels into a 32-bit buffer in memory, optionally faded and tinted, without any
 * GDI call. Both entry points walk the rows and hand runs of pixels to a Span, which holds the
 * opacity and the three tint channels for the call. Divisions are replaced by multiply and shift,
 * since they would run for every pixel. Source and destination must not overlap.
 */
#include "controls/pixel_blend.h"

namespace {

// x / 255 for x up to 255 x 255, by multiplication and shift; the same truncated result.
inline int divideBy255(int x) {
  // The product fits in 32 bits, at most 65025 x 32897 = 2139127425. It truncates as division
  // does: 254 gives 0, 255 gives 1.
  return static_cast<int>((static_cast<std::uint32_t>(x) * 32897u) >> 23);
}

// Weight of the destination for a transparency byte at an opacity below 255.
inline int fadedWeight(int transparency, int opacity) {
  // A clear pixel stays clear at any opacity: at 128, 128 + 127 x 255 / 255 = 255. An opaque pixel
  // gets 128, so a higher value leaves more of the destination.
  return pixel::blendWeight(opacity + divideBy255((255 - opacity) * transparency));
}

// c x m / d for one channel, through a reciprocal of d: exact for every c x m up to 255 x 255.
struct TintChannel {
  std::uint32_t multiplier;
  std::uint64_t reciprocal;
  std::uint8_t operator()(int c) const {
    // The product needs 64 bits, as the reciprocal reaches 2^24 for a divisor of 1. Multipliers
    // above the divisor brighten, hence the clamp: 240 x 255 / 235 is 260 and becomes 255.
    const std::uint64_t v =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c) * multiplier) * reciprocal) >> 24;
    return static_cast<std::uint8_t>(v > 255u ? 255u : v);
  }
};

// The divisor must not be 0. Rounding the reciprocal up keeps exact quotients from falling one
// short: 235 x 255 / 235 gives 255 with 71393, but 254 with 71392.
TintChannel tintChannelOf(std::uint32_t tint, int shift) {
  const std::uint64_t d = tint >> 24;
  return TintChannel{(tint >> shift) & 0xFFu, ((std::uint64_t{1} << 24) + d - 1) / d};
}

// The destination stores blue, green, red, the reverse of a raw image. Its fourth byte is left
// alone.
inline void mixPixel(std::uint8_t* __restrict d, int r, int g, int b, int u) {
  d[0] = pixel::blendChannel(b, d[0], u);
  d[1] = pixel::blendChannel(g, d[1], u);
  d[2] = pixel::blendChannel(r, d[2], u);
}

struct Span {
  int opacity;
  TintChannel red, green, blue;

  int weight(int t) const {
    // Opacity 255 bypasses the fading formula, which would return 255, the value of a clear pixel,
    // whatever the transparency.
    return opacity == 255 ? pixel::blendWeight(t) : fadedWeight(t, opacity);
  }

  void plain(const RawImage* __restrict s, std::uint8_t* __restrict d, int count) const {
    if (opacity == 255) {
      for (int i = 0; i < count; ++i, ++s, d += 4)
        mixPixel(d, s->r, s->g, s->b, pixel::blendWeight(s->t));
    } else {
      for (int i = 0; i < count; ++i, ++s, d += 4)
        mixPixel(d, s->r, s->g, s->b, fadedWeight(s->t, opacity));
    }
  }

  void tinted(const RawImage* __restrict s, std::uint8_t* __restrict d, int count) const {
    for (int i = 0; i < count; ++i, ++s, d += 4) {
      mixPixel(d, red(s->r), green(s->g), blue(s->b), weight(s->t));
    }
  }
};

}  // namespace

void blendImagePixels(std::uint8_t* destination, int width, int height, const RawImage* image,
                      int opacity, std::uint32_t tint, int tintMode) {
  if (width <= 0 || height <= 0 || destination == nullptr || image == nullptr) return;
  // A divisor of 0 would divide by zero; such a word tints nothing.
  const bool tinted = tint != 0 && (tint >> 24) != 0;
  Span span{opacity, {}, {}, {}};
  if (tinted) {
    span.red = tintChannelOf(tint, 0);
    span.green = tintChannelOf(tint, 8);
    span.blue = tintChannelOf(tint, 16);
  }
  // Tint mode 1 tints columns 2 .. width - 2 of rows 2 .. height - 2 only.
  const int innerFirst = 2;
  // For width 10 this is 7: columns 0 and 1 plain, 2 to 8 tinted, 9 plain. At width 3 or less it
  // is 0 and the row is drawn plain, because the split would overrun a row narrower than 3.
  const int innerCount = width - 3 > 0 ? width - 3 : 0;

  for (int row = 0; row < height; ++row) {
    const RawImage* s = image + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    std::uint8_t* d =
        destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4u;
    if (!tinted) {
      span.plain(s, d, width);
    } else if (tintMode == 0) {
      span.tinted(s, d, width);
    } else if (row < 2 || row > height - 2 || innerCount == 0) {
      span.plain(s, d, width);
    } else {
      span.plain(s, d, innerFirst);
      span.tinted(s + innerFirst, d + innerFirst * 4, innerCount);
      span.plain(s + innerFirst + innerCount, d + (innerFirst + innerCount) * 4, 1);
    }
  }
}

void blendImageRectPixels(std::uint8_t* destination, int width, int height, int sourceX,
                          int sourceY, const RawImage* image, int imageWidth) {
  if (width <= 0 || height <= 0 || destination == nullptr || image == nullptr) return;
  if (imageWidth == 0) imageWidth = width;
  const Span span{255, {}, {}, {}};
  for (int row = 0; row < height; ++row) {
    // The source advances by the full image width, the destination by the drawn width. Row 40 of
    // an image 12 wide starts at pixel 480. The rectangle must lie inside the image; its bounds
    // are the caller's duty.
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(sourceY + row) * imageWidth + sourceX;
    span.plain(image + start,
               destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4u,
               width);
  }
}
