/*
 * Encodes canvases and palette index arrays as complete images in memory, and writes byte vectors
 * to disk. BMP and icon headers carry sizes and offsets computed before any pixel is emitted, so
 * those formulas must stay in step with the loops that follow. BMP and icon rows run bottom up and
 * are padded to 4 bytes, while raw and PNG rows run top down without padding. Canvas channels
 * become bytes through toByte, so rounding is the same in each format.
 */
#include "writers.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace artgen {

namespace {

// Writes the low byte first whatever the host's byte order; bits above 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// PNG lengths, sizes and checksums are stored high byte first, unlike the BMP and icon fields.
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageSize,
                   uint32_t coloursUsed) {
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  // A positive height declares bottom-up rows, which is why the BMP and icon loops count y down.
  put32(out, static_cast<uint32_t>(height));
  put16(out, 1);
  put16(out, static_cast<uint32_t>(bits));
  put32(out, 0);  // BI_RGB
  put32(out, imageSize);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  // Zero stands for the full table of the bit depth: 16 entries at 4 bits, none at 24.
  put32(out, coloursUsed);
  put32(out, 0);
}

void putFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t bitsOffset) {
  out.push_back('B');
  out.push_back('M');
  put32(out, fileSize);
  put32(out, 0);
  put32(out, bitsOffset);
}

// Rounds a row up to whole 32-bit words. Five pixels at 24 bits are 120 bits, so 4 words or 16
// bytes: 15 of data and 1 of padding.
int rowBytes(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace

uint8_t toByte(float v) {
  // Rounds, then limits before the cast, because converting an out-of-range float to uint8_t is
  // undefined. 254.5 gives 255 and -3 gives 0.
  const float r = std::floor(v + 0.5f);
  if (r <= 0.0f) return 0;
  if (r >= 255.0f) return 255;
  return static_cast<uint8_t>(r);
}

std::vector<uint8_t> rawImageBytes(const Canvas& c) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(c.width) * c.height * 4);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const float* p = c.at(x, y);
      // Alpha is inverted: 0.25 gives 191. An alpha too small to survive rounding, below about
      // 0.002, also ends at 255 and takes the clear branch.
      const uint8_t transparency = toByte(255.0f - p[3] * 255.0f);
      // Fully clear pixels carry no colour; zero them so the files do not depend on what was
      // painted at zero alpha.
      if (transparency == 255) {
        out.insert(out.end(), {0, 0, 0, 255});
        continue;
      }
      out.insert(out.end(), {toByte(p[0]), toByte(p[1]), toByte(p[2]), transparency});
    }
  }
  return out;
}

std::vector<uint8_t> bmp24Bytes(const Canvas& c) {
  const int stride = rowBytes(c.width, 24);
  const uint32_t imageSize = static_cast<uint32_t>(stride * c.height);
  std::vector<uint8_t> out;
  putFileHeader(out, 14 + 40 + imageSize, 14 + 40);
  putInfoHeader(out, c.width, c.height, 24, imageSize, 0);
  for (int y = c.height - 1; y >= 0; --y) {
    for (int x = 0; x < c.width; ++x) {
      const float* p = c.at(x, y);
      // BMP stores blue, green, red.
      out.push_back(toByte(p[2]));
      out.push_back(toByte(p[1]));
      out.push_back(toByte(p[0]));
    }
    for (int pad = c.width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> bmp4Bytes(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<PaletteEntry>& palette) {
  const int stride = rowBytes(width, 4);
  const uint32_t imageSize = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> out;
  // The colour table takes 64 bytes, 16 entries of 4, and pushes the pixels back by that much.
  putFileHeader(out, 14 + 40 + 64 + imageSize, 14 + 40 + 64);
  putInfoHeader(out, width, height, 4, imageSize, 16);
  for (int i = 0; i < 16; ++i) {
    // A short palette is filled up with black so the table keeps the size the offset assumes;
    // entries past 16 are ignored.
    const PaletteEntry e =
        i < static_cast<int>(palette.size()) ? palette[i] : PaletteEntry{0, 0, 0};
    out.insert(out.end(), {e.b, e.g, e.r, 0});
  }
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const uint8_t v = indices[static_cast<size_t>(y) * width + x] & 0x0F;
      // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A. At an
      // odd width the last low half stays 0.
      row[static_cast<size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<uint8_t>(v << 4) : v;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> ico4Bytes(int size, const std::vector<int>& indices,
                               const std::vector<PaletteEntry>& palette) {
  const int xorStride = rowBytes(size, 4);
  const int andStride = rowBytes(size, 1);
  // A colour image is followed by a one-bit mask. At size 32 the strides are 16 and 4, so this is
  // 20 * 32 = 640 bytes.
  const uint32_t imageSize = static_cast<uint32_t>((xorStride + andStride) * size);
  const uint32_t bytesInRes = 40 + 64 + imageSize;
  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // icon
  put16(out, 1);  // one image
  // One byte per dimension: a size of 256 wraps to 0, which the icon format reads as 256.
  out.push_back(static_cast<uint8_t>(size));
  out.push_back(static_cast<uint8_t>(size));
  out.push_back(16);  // colours
  out.push_back(0);
  put16(out, 1);  // planes
  put16(out, 4);  // bits
  put32(out, bytesInRes);
  // The image starts after the 6-byte header and one 16-byte directory entry.
  put32(out, 22);
  // The height is doubled because it counts the colour rows and the mask rows together.
  putInfoHeader(out, size, size * 2, 4, imageSize, 0);
  for (int i = 0; i < 16; ++i) {
    // The palette must hold at least 16 entries; nothing is filled in here, unlike in bmp4Bytes.
    const PaletteEntry e = palette[static_cast<size_t>(i)];
    out.insert(out.end(), {e.b, e.g, e.r, 0});
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(xorStride), 0);
    for (int x = 0; x < size; ++x) {
      const int v = indices[static_cast<size_t>(y) * size + x];
      // A transparent pixel takes index 0. The colour image is XORed onto the background, so entry
      // 0 has to be black for the background to show unchanged.
      const uint8_t idx = v < 0 ? 0 : static_cast<uint8_t>(v & 0x0F);
      row[static_cast<size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<uint8_t>(idx << 4) : idx;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = size - 1; y >= 0; --y) {
    // A set bit marks a transparent pixel, leftmost pixel in the top bit: x = 10 sets 0x20 in byte
    // 1.
    std::vector<uint8_t> row(static_cast<size_t>(andStride), 0);
    for (int x = 0; x < size; ++x)
      if (indices[static_cast<size_t>(y) * size + x] < 0)
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

namespace {

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putBe32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written: the checksum covers type and data but not the length, and
  // the length counts the data alone.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  putBe32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left (a), up (b) and upper left (c) is closest to a + b - c. For 10, 20, 10
// the estimate is 20, so b wins. Ties go to a, then b; decoders use the same order, so changing it
// corrupts the image.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

}  // namespace

std::vector<uint8_t> pngBytes(const Canvas& c) {
  const size_t stride = static_cast<size_t>(c.width) * 3;
  std::vector<uint8_t> rows(static_cast<size_t>(c.height) * stride);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      for (int k = 0; k < 3; ++k)
        rows[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3 + k] =
            toByte(c.at(x, y)[k]);
  // Paeth filter on every row: a fixed choice keeps the output independent of heuristics.
  std::vector<uint8_t> filtered;
  filtered.reserve(static_cast<size_t>(c.height) * (stride + 1));
  for (int y = 0; y < c.height; ++y) {
    // Each row begins with its filter type, hence the stride + 1 reserved above.
    filtered.push_back(4);
    const uint8_t* row = &rows[static_cast<size_t>(y) * stride];
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // Three bytes back is the same channel of the pixel to the left. Neighbours outside the
      // image count as 0.
      const int a = i >= 3 ? row[i - 3] : 0;
      const int b = up ? up[i] : 0;
      const int cc = (up && i >= 3) ? up[i - 3] : 0;
      // The difference wraps modulo 256: 5 minus a prediction of 10 is stored as 251, and the
      // decoder's addition wraps back to 5.
      filtered.push_back(static_cast<uint8_t>(row[i] - paeth(a, b, cc)));
    }
  }
  // Holds the buffer capacity going into compress2 and the real length coming out, so the resize
  // must follow the call.
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                9) != Z_OK)
    throw std::runtime_error("zlib failed");
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBe32(header, static_cast<uint32_t>(c.width));
  putBe32(header, static_cast<uint32_t>(c.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, Paeth-capable, no interlace
  pngChunk(out, "IHDR", header);
  pngChunk(out, "IDAT", packed);
  pngChunk(out, "IEND", {});
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes buffered data, so a full disk may only show up here. It runs before the check
  // so that the handle is released on a short write too.
  const bool closed = std::fclose(f) == 0;
  if (written != bytes.size() || !closed) throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen
