// The skin check of every edition's editor tests: the panel's bare background against the skin
// bitmap of the library under test.
#include "controls/dib.h"
#include "editor_host.h"
#include "editor_layout.h"

namespace testhost {

namespace {
bool underAControl(int x, int y) {
  for (const ControlPlace& p : kControlPlaces)
    if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) return true;
  return false;
}
}  // namespace

std::vector<uint32_t> skinPixels(HMODULE module) {
  std::vector<uint32_t> pixels;
  HBITMAP skin = static_cast<HBITMAP>(
      LoadImageA(module, MAKEINTRESOURCEA(IDB_SKIN), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!skin) return pixels;
  BITMAPINFO info = TopDownDibInfo(kEditorWidth, kSkinHeight);
  pixels.resize(static_cast<size_t>(kEditorWidth) * kSkinHeight);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, skin, 0, kSkinHeight, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(skin);
  if (rows != kSkinHeight) pixels.clear();
  for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
  return pixels;
}

BackgroundSeen bareBackground(const Capture& shown, const std::vector<uint32_t>& skin) {
  BackgroundSeen seen;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const uint32_t grey = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  if (shown.width < kEditorWidth || shown.height < kSkinHeight) return seen;
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kEditorWidth; ++x) {
      if (underAControl(x, y)) continue;
      const uint32_t expected = skin[static_cast<size_t>(y) * kEditorWidth + x];
      ++seen.pixels;
      if (shown.at(x, y) == expected)
        ++seen.asSkin;
      else if (shown.at(x, y) == grey)
        ++seen.plainGrey;
    }
  }
  return seen;
}

}  // namespace testhost
