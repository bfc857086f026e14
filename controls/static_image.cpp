// "kv:StaticImage" and "kv:StaticNoHitImage": a bitmap resource chosen by id; the first reports
// clicks. The bitmap is loaded for each paint only.
#include "controls/control_window.h"

namespace controls {
namespace {

// Shows a bitmap whose id the parent sets by message, and optionally posts clicks back to the
// parent. Both window procedures share imageProc and differ just in the flag that enables clicks.
// The state holds the id alone; compose loads the bitmap, copies it and releases it within one
// paint.
struct StaticImageState {
  int bitmapId = -1;
};

void compose(StaticImageState* s, HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  // Black remains visible when the id is negative, as it is at the start, or when loading fails.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (s->bitmapId < 0) return;
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LoadSkinBitmap(moduleInstance(), s->bitmapId, &palette);
  if (bitmap != nullptr) {
    HDC source = CreateCompatibleDC(dc);
    if (source != nullptr) {
      HGDIOBJ old = SelectObject(source, bitmap);
      BitBlt(dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
      // The bitmap must be out of the DC before it can be deleted below.
      SelectObject(source, old);
      DeleteDC(source);
    }
    DeleteObject(bitmap);
  }
  if (palette != nullptr) DeleteObject(palette);
}

LRESULT imageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool reportsClicks) {
  if (message == WM_CREATE) {
    StaticImageState* s = nullptr;
    return createState(window, &s);
  }
  auto* s = stateOf<StaticImageState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case IMAGE_SETBITMAP:
      s->bitmapId = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Without reporting, a click takes the common path like any other message.
      if (!reportsClicks) break;
      // lParam is passed on unchanged, so the parent receives the click position in this window's
      // client coordinates.
      postToParent(window, IMAGE_CLICKED, static_cast<WPARAM>(controlId(window)), lParam);
      return 0;
    default:
      break;
  }
  return commonControlMessage(window, s, message, wParam, lParam,
                              [&](HDC dc, int w, int h) { compose(s, dc, w, h); });
}

}  // namespace

LRESULT CALLBACK staticImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return imageProc(window, message, wParam, lParam, true);
}

LRESULT CALLBACK staticNoHitImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return imageProc(window, message, wParam, lParam, false);
}

}  // namespace controls
