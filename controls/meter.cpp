// "kv:Meter": a level against a range, shown by lighting part of an image: a vertical bar with a
// falling level and a held peak line, or a marker moving along a horizontal strip. It keeps its
// composition for its lifetime because it repaints on every level update.
#include "controls/control_math.h"
#include "controls/control_window.h"

namespace controls {
namespace {

// The off-screen context, its bitmap and the bitmap it displaced are set together and released
// together. Both image pointers are borrowed, so the pixels must outlive the window or be replaced
// by another METER_SETIMAGES.
struct MeterState {
  HDC compositionDc = nullptr;
  HBITMAP composition = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  int compositionWidth = 0;
  int compositionHeight = 0;
  MeterModel model;
  bool vertical = false;
  bool marker = false;
  const RawImage* unlitImage = nullptr;
  const RawImage* litImage = nullptr;
};

bool ensureComposition(HWND window, MeterState* s, HDC windowDc) {
  // The composition is made at the first paint with a non-empty client area and keeps that size.
  // On failure nothing is stored, so the next paint tries again.
  if (s->compositionDc != nullptr) return true;
  const int w = clientWidth(window), h = clientHeight(window);
  if (w <= 0 || h <= 0) return false;
  HDC dc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, w, h);
  if (dc == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    return false;
  }
  s->oldBitmap = SelectObject(dc, bitmap);
  // Black until both images are there.
  RECT all{0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  s->compositionDc = dc;
  s->composition = bitmap;
  s->compositionWidth = w;
  s->compositionHeight = h;
  return true;
}

void compose(MeterState* s) {
  // Both images are needed; until then the composition keeps its black fill and is shown like
  // that.
  if (s->unlitImage == nullptr || s->litImage == nullptr) return;
  HDC dc = s->compositionDc;
  const int w = s->compositionWidth, h = s->compositionHeight;
  const MeterModel& m = s->model;
  // The whole unlit image goes down first, so its opaque pixels cover the previous level before
  // the new lit part is added.
  BlendImage(dc, 0, 0, w, h, s->unlitImage, 255, 0, 0);
  if (s->vertical) {
    const int n = h - 4;
    const int top = meterLitTop(m.level, h, m.minimum, m.maximum);
    // Lights the rows from the level down to two above the bottom edge: with h 100 and top 40, n
    // is 96 and 58 rows are drawn, 40 to 97. Source and target positions are equal, so the lit
    // image lines up with the unlit one. A negative top lights nothing.
    if (top >= 0) BlendImageRect(dc, 0, top, w, n + 2 - top, 0, top, s->litImage, w);
    if (m.ballistics) {
      const int peak = meterLitTop(m.peak, h, m.minimum, m.maximum);
      // The peak is a strip two rows high cut from the lit image at the peak's own height.
      if (peak >= 0) BlendImageRect(dc, 0, peak, w, 2, 0, peak, s->litImage, w);
    }
  } else if (s->marker) {
    const int column = meterMarkerColumn(m.level, w, m.minimum, m.maximum);
    // The marker is a strip three columns wide, uncovered from the lit image at the same column.
    // The vertical style takes precedence over it.
    if (column >= 0) BlendImageRect(dc, column, 0, 3, h, column, 0, s->litImage, w);
  }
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
  // There is no record before WM_CREATE or after WM_DESTROY, yet windows get messages at both ends
  // of their life.
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case METER_SETRANGE:
      // The cast restores the sign, since message parameters are unsigned or wider: a minimum of
      // -60 arrives intact. The new range shows at the next level or paint.
      s->model.minimum = static_cast<std::int32_t>(wParam);
      s->model.maximum = static_cast<std::int32_t>(lParam);
      return 0;
    case METER_SETLEVEL:
      s->model.update(static_cast<std::int32_t>(wParam));
      // Draws at once instead of invalidating, so a level appears without waiting for WM_PAINT.
      repaint(window, s);
      return 0;
    case METER_SETIMAGES:
      s->unlitImage = reinterpret_cast<const RawImage*>(wParam);
      s->litImage = reinterpret_cast<const RawImage*>(lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the window, which stops further WM_PAINT messages; the drawing itself
      // uses the context repaint obtains.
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
