// "kv:Meter": a level against a range, shown by lighting part of an image: a vertical bar with a
// falling level and a held peak line, or a marker moving along a horizontal strip. It keeps its
// composition for its lifetime, and repaints for a level update only when what it shows changes.
#include <cstddef>
#include <cstdint>

#include "controls/control_math.h"
#include "controls/control_window.h"
#include "controls/dib.h"
#include "controls/pixel_blend.h"

namespace controls {
namespace {

// What a composition shows: the first lit row (vertical) or marker column, the peak line's row,
// and the images it was blended from. The images are opaque, so equal looks are equal pixels.
struct MeterLook {
  int first = -1;
  int peak = -1;
  const RawImage* unlitImage = nullptr;
  const RawImage* litImage = nullptr;
  bool operator==(const MeterLook& o) const {
    return first == o.first && peak == o.peak && unlitImage == o.unlitImage &&
           litImage == o.litImage;
  }
};

struct MeterState {
  HDC compositionDc = nullptr;
  HBITMAP composition = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  std::uint8_t* pixels = nullptr;  // the composition's own 32-bit rows, top first
  int compositionWidth = 0;
  int compositionHeight = 0;
  MeterModel model;
  bool vertical = false;
  bool marker = false;
  const RawImage* unlitImage = nullptr;
  const RawImage* litImage = nullptr;
  bool composed = false;  // `shown` holds what the composition shows
  MeterLook shown;
};

// The composition is a DIB section the meter blends into directly: going through a device
// context for each blended part cost most of a repaint.
bool ensureComposition(HWND window, MeterState* s, HDC windowDc) {
  if (s->compositionDc != nullptr) return true;
  const int w = clientWidth(window), h = clientHeight(window);
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO bi = TopDownDibInfo(w, h);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    return false;
  }
  s->oldBitmap = SelectObject(dc, bitmap);
  // Black until both images are there.
  RECT all{0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  GdiFlush();
  s->compositionDc = dc;
  s->composition = bitmap;
  s->pixels = static_cast<std::uint8_t*>(bits);
  s->compositionWidth = w;
  s->compositionHeight = h;
  s->composed = false;
  return true;
}

MeterLook lookOf(const MeterState* s) {
  MeterLook look;
  look.unlitImage = s->unlitImage;
  look.litImage = s->litImage;
  const MeterModel& m = s->model;
  const int w = s->compositionWidth, h = s->compositionHeight;
  if (s->vertical) {
    look.first = meterLitTop(m.level, h, m.minimum, m.maximum);
    if (m.ballistics) look.peak = meterLitTop(m.peak, h, m.minimum, m.maximum);
  } else if (s->marker) {
    look.first = meterMarkerColumn(m.level, w, m.minimum, m.maximum);
  }
  return look;
}

// True when the composition already shows the model: nothing to paint for a level update.
bool showsModel(const MeterState* s) {
  if (s->compositionDc == nullptr) return false;
  if (s->unlitImage == nullptr || s->litImage == nullptr) return true;  // kept as it is
  return s->composed && lookOf(s) == s->shown;
}

void compose(MeterState* s) {
  if (s->unlitImage == nullptr || s->litImage == nullptr) return;
  const MeterLook look = lookOf(s);
  if (s->composed && look == s->shown) return;
  std::uint8_t* pixels = s->pixels;
  const int w = s->compositionWidth, h = s->compositionHeight;
  const std::size_t stride = static_cast<std::size_t>(w) * 4u;
  blendImagePixels(pixels, w, h, s->unlitImage, 255, 0, 0);
  if (s->vertical) {
    const int n = h - 4;
    const int top = look.first;
    if (top >= 0)
      blendImageRectPixels(pixels + stride * static_cast<std::size_t>(top), w, n + 2 - top, 0, top,
                           s->litImage, w);
    if (look.peak >= 0)
      blendImageRectPixels(pixels + stride * static_cast<std::size_t>(look.peak), w, 2, 0,
                           look.peak, s->litImage, w);
  } else if (s->marker) {
    const int column = look.first;
    if (column >= 0)
      for (int y = 0; y < h; ++y)
        blendImageRectPixels(
            pixels + stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(column) * 4u,
            3, 1, column, y, s->litImage, w);
  }
  s->shown = look;
  s->composed = true;
}

void show(HWND window, MeterState* s, HDC windowDc) {
  if (!ensureComposition(window, s, windowDc)) return;
  compose(s);
  BitBlt(windowDc, 0, 0, s->compositionWidth, s->compositionHeight, s->compositionDc, 0, 0,
         SRCCOPY);
}

void repaint(HWND window, MeterState* s) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  show(window, s, dc);
  ReleaseDC(window, dc);
}

LRESULT onCreate(HWND window) {
  MeterState* s = nullptr;
  if (createState(window, &s) != 0) return -1;
  // Style bits are read once, here; changing them later has no effect on the meter.
  const auto style = static_cast<unsigned int>(GetWindowLongA(window, GWL_STYLE));
  s->vertical = (style & METER_VERTICAL) != 0;
  s->model.ballistics = (style & METER_BALLISTICS) != 0;
  s->marker = (style & METER_MARKER) != 0;
  return 0;
}

void onDestroy(HWND window, MeterState* s) {
  if (s->compositionDc != nullptr) {
    // A bitmap still selected into a context cannot be deleted, so the original one goes back
    // first. This all precedes freeing the record that holds the handles.
    SelectObject(s->compositionDc, s->oldBitmap);
    DeleteObject(s->composition);
    DeleteDC(s->compositionDc);
  }
  destroyState(window, s);
}

}  // namespace

LRESULT CALLBACK meterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return onCreate(window);
  auto* s = stateOf<MeterState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case METER_SETRANGE:
      s->model.minimum = static_cast<std::int32_t>(wParam);
      s->model.maximum = static_cast<std::int32_t>(lParam);
      return 0;
    case METER_SETLEVEL:
      s->model.update(static_cast<std::int32_t>(wParam));
      if (!showsModel(s)) repaint(window, s);
      return 0;
    case METER_SETIMAGES:
      s->unlitImage = reinterpret_cast<const RawImage*>(wParam);
      s->litImage = reinterpret_cast<const RawImage*>(lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      repaint(window, s);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      onDestroy(window, s);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace controls
