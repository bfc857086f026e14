// Per-pixel arithmetic of the raw image blend: effective transparency, weight, tint and the mix
// toward the destination. Portable; the GDI side reads a rectangle back, runs this over it and
// writes it back in one operation.
#pragma once

#include <cstdint>

#include "controls/control_messages.h"

namespace pixel {

// Transparency after opacity: an image pixel only ever becomes more transparent.
inline int effectiveTransparency(int transparency, int opacity) {
  if (opacity == 255) return transparency;
  return opacity + ((255 - opacity) * transparency) / 255;
}

// 0..256, the share of the destination in the result.
inline int blendWeight(int t) { return t > 0 ? t + 1 : 0; }

inline std::uint8_t tintChannel(int channel, std::uint32_t multiplier, std::uint32_t divisor) {
  const std::uint32_t v = static_cast<std::uint32_t>(channel) * multiplier / divisor;
  return static_cast<std::uint8_t>(v > 255u ? 255u : v);
}

inline RawImage tintPixel(RawImage p, std::uint32_t tint) {
  const std::uint32_t d = tint >> 24;
  return RawImage{tintChannel(p.r, tint & 0xFFu, d), tintChannel(p.g, (tint >> 8) & 0xFFu, d),
                  tintChannel(p.b, (tint >> 16) & 0xFFu, d), p.t};
}

// S + ((D - S) * u >> 8) with the shift rounding toward minus infinity.
inline std::uint8_t blendChannel(int source, int destination, int weight) {
  // GCC and Clang shift negative numbers arithmetically (rounding down), as C++20 requires.
  return static_cast<std::uint8_t>(source + (((destination - source) * weight) >> 8));
}

// Whether tint mode 1 tints the pixel at (column, row) of a width x height image.
inline bool tintedInMode1(int column, int row, int width, int height) {
  return column >= 2 && column <= width - 2 && row >= 2 && row <= height - 2;
}

}  // namespace pixel

// Destination buffers are 32-bit pixels as the platform's device-independent bitmaps hold them:
// blue, green, red and a fourth byte that is kept, rows top first, no padding.

// Blends a width x height image over a width x height destination buffer.
void blendImagePixels(std::uint8_t* destination, int width, int height, const RawImage* image,
                      int opacity, std::uint32_t tint, int tintMode);

// Blends the width x height part at (sourceX, sourceY) of an image with rows of imageWidth
// pixels (0: width), opacity 255 and no tint.
void blendImageRectPixels(std::uint8_t* destination, int width, int height, int sourceX,
                          int sourceY, const RawImage* image, int imageWidth);
