#include "controls/pixel_blend.h"

namespace {

// Weight for every transparency byte at this opacity, so the inner loop does no division.
void fillWeights(int opacity, int (&weights)[256]) {
  for (int t = 0; t < 256; ++t) {
    weights[t] = pixel::blendWeight(pixel::effectiveTransparency(t, opacity));
  }
}

// Tinted value of every channel byte, per channel.
void fillTint(std::uint32_t tint, std::uint8_t (&table)[3][256]) {
  const std::uint32_t d = tint >> 24;
  for (int c = 0; c < 256; ++c) {
    table[0][c] = pixel::tintChannel(c, tint & 0xFFu, d);
    table[1][c] = pixel::tintChannel(c, (tint >> 8) & 0xFFu, d);
    table[2][c] = pixel::tintChannel(c, (tint >> 16) & 0xFFu, d);
  }
}

inline void mixPixel(std::uint8_t* d, int r, int g, int b, int u) {
  d[0] = pixel::blendChannel(b, d[0], u);
  d[1] = pixel::blendChannel(g, d[1], u);
  d[2] = pixel::blendChannel(r, d[2], u);
}

}  // namespace

void blendImagePixels(std::uint8_t* destination, int width, int height, const RawImage* image,
                      int opacity, std::uint32_t tint, int tintMode) {
  if (width <= 0 || height <= 0 || destination == nullptr || image == nullptr) return;
  int weights[256];
  fillWeights(opacity, weights);
  // A divisor of 0 would divide by zero; such a word tints nothing.
  const bool tinted = tint != 0 && (tint >> 24) != 0;
  std::uint8_t tintTable[3][256];
  if (tinted) fillTint(tint, tintTable);

  for (int row = 0; row < height; ++row) {
    const RawImage* s = image + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    std::uint8_t* d =
        destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4u;
    for (int column = 0; column < width; ++column, ++s, d += 4) {
      const int u = weights[s->t];
      if (tinted && (tintMode == 0 || pixel::tintedInMode1(column, row, width, height))) {
        mixPixel(d, tintTable[0][s->r], tintTable[1][s->g], tintTable[2][s->b], u);
      } else {
        mixPixel(d, s->r, s->g, s->b, u);
      }
    }
  }
}

void blendImageRectPixels(std::uint8_t* destination, int width, int height, int sourceX,
                          int sourceY, const RawImage* image, int imageWidth) {
  if (width <= 0 || height <= 0 || destination == nullptr || image == nullptr) return;
  if (imageWidth == 0) imageWidth = width;
  for (int row = 0; row < height; ++row) {
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(sourceY + row) * imageWidth + sourceX;
    const RawImage* s = image + start;
    std::uint8_t* d =
        destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4u;
    for (int column = 0; column < width; ++column, ++s, d += 4) {
      mixPixel(d, s->r, s->g, s->b, pixel::blendWeight(s->t));
    }
  }
}
