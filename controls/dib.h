// The one bitmap layout the toolkit reads and writes pixels in: 32 bits, top row first, each
// pixel 0x00RRGGBB in memory order B, G, R, unused.
#pragma once

#include <windows.h>

// Header of a width x height bitmap of that layout, for CreateDIBSection and GetDIBits.
inline BITMAPINFO TopDownDibInfo(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}
