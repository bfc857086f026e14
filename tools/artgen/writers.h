// File formats the artwork is stored in. Every writer produces the same bytes for the same input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct PaletteEntry {
  uint8_t r, g, b;
};

uint8_t toByte(float v);

// Bytes of a raw RGBT image: red, green, blue, transparency (0 opaque, 255 clear), rows top first.
std::vector<uint8_t> rawImageBytes(const Canvas& c);
// A 24-bit bottom-up BMP file without a colour table; alpha is ignored.
std::vector<uint8_t> bmp24Bytes(const Canvas& c);
// A 4-bit BMP file with a 16-entry colour table; one palette index per pixel, rows top first.
std::vector<uint8_t> bmp4Bytes(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<PaletteEntry>& palette);
// A one-image 16-colour icon file; index -1 marks a transparent pixel.
std::vector<uint8_t> ico4Bytes(int size, const std::vector<int>& indices,
                               const std::vector<PaletteEntry>& palette);
// An 8-bit RGB PNG (alpha ignored), compressed with zlib at level 9.
std::vector<uint8_t> pngBytes(const Canvas& c);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace artgen
