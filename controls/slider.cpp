// "kv:Slider": sets an integer by dragging, keys or the wheel. A drag hides the pointer and
// counts pixels of pointer travel wherever the pointer is, re-centring it at the screen's edges
// so a drag never runs out of room, and puts it back where it belongs at the release.
#include "controls/control_math.h"
#include "controls/control_window.h"

namespace controls {
namespace {

// Keeps an integer in a SliderModel and lets the mouse, keys and wheel change it, drawing the
// thumb from the result. Handlers pass input to the model, then repaint, then report to the
// parent, so the picture is current when the parent reacts. A drag runs from onLButtonDown through
// onMouseMove to onLButtonUp, with the pointer hidden and captured. Painting also feeds input:
// compose records where it drew the thumb, and the press and release handlers rely on that
// position.
struct SliderState {
  SliderModel model;
  HCURSOR savedCursor = nullptr;
  HBITMAP skin = nullptr;
  const RawImage* thumbImage = nullptr;
  // Screen position of the pointer at the press, passed to sliderReleasePoint to help choose where
  // the pointer reappears.
  POINT pressScreenPos{};
  bool pressOnThumb = false;
  // Thumb position of the last paint, in client coordinates: the left edge when horizontal, the
  // bottom edge when vertical. With height 100, length 20 and offset 30, the vertical thumb spans
  // 50 to 70 and this holds 70.
  int thumbPos = 0;
  bool showTrack = true;
};

int axisLength(const SliderState* s, int w, int h) { return s->model.vertical ? h : w; }

void compose(HWND window, SliderState* s, HDC dc, int w, int h) {
  const SliderModel& m = s->model;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const int length = m.thumbLength;
  const int offset = m.thumbOffset(axisLength(s, w, h));
  DrawSkinBackground(dc, window, s->skin);

  // The vertical slider of the editor has no track; a vertical track is not drawn at all.
  if (!m.vertical && s->showTrack) {
    const int y = (h - 4) / 2 - 2;
    const COLORREF line = enabled ? RGB(32, 32, 32) : RGB(160, 160, 160);
    DrawLine(dc, 4, y, w - 4, y, line);
    DrawLine(dc, 4, y + 1, w - 4, y + 1, line);
    // The length test keeps the copied width, length - 3, above zero.
    if (!enabled && s->skin != nullptr && length > 3) {
      // The faded thumb shows the panel under its body, not the track; the image's last three
      // columns are its shadow.
      HDC source = CreateCompatibleDC(dc);
      if (source != nullptr) {
        HGDIOBJ old = SelectObject(source, s->skin);
        // The skin is laid out in the parent's coordinates, so the slider's own position is added
        // to find the matching part.
        const RECT place = GetRectInParent(window);
        BitBlt(dc, offset, 0, length - 3, h, source, place.left + offset, place.top, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
    }
    forEachSliderTick(m.minimum, m.maximum, m.tickSpacing, [&](SliderTick tick) {
      const int x = 12 + sliderThumbOffset(tick.value, m.minimum, m.maximum, w - length);
      if (tick.major) {
        DrawLine(dc, x, h - 10, x, h - 4, RGB(80, 80, 80));
      } else {
        DrawLine(dc, x, h - 8, x, h - 4, RGB(136, 136, 136));
      }
    });
  }

  const std::uint32_t tint = (enabled && (m.dragging || hasFocus(window))) ? HighlightTint : 0;
  // At opacity 192 an opaque thumb pixel gets weight 193, leaving 63/256 of its own colour.
  const int opacity = enabled ? 255 : 192;
  if (s->thumbImage != nullptr) {
    if (m.vertical) {
      // The vertical offset counts from the bottom, so a larger offset draws the thumb higher.
      BlendImage(dc, 0, h - length - offset, 18, length, s->thumbImage, opacity, tint, 0);
    } else {
      BlendImage(dc, offset, 0, length, 16, s->thumbImage, opacity, tint, 0);
    }
  }
  s->thumbPos = m.vertical ? h - offset : offset;
}

void repaint(HWND window, SliderState* s) {
  paintNow(window, [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
}

void notifyValue(HWND window, SliderState* s) {
  sendToParent(window, SLIDER_VALUECHANGED, static_cast<WPARAM>(s->model.value),
               reinterpret_cast<LPARAM>(window));
}

// Marks the end of a change: sent after a drag that moved, and after each handled key or wheel
// message. Setting the value by message does not send it.
void notifyDone(HWND window) {
  sendToParent(window, SLIDER_CHANGEDONE, 0, reinterpret_cast<LPARAM>(window));
}

int axisCoordinate(const SliderState* s, LPARAM lParam) {
  // The cast to short keeps the sign. Under capture the pointer can be left of or above the
  // window, and -1 would otherwise read as 65535.
  return s->model.vertical ? static_cast<short>(HIWORD(lParam))
                           : static_cast<short>(LOWORD(lParam));
}

LRESULT onCreate(HWND window, LPARAM lParam) {
  SliderState* s = nullptr;
  if (createState(window, &s) != 0) return -1;
  s->model.vertical = (GetWindowLongA(window, GWL_STYLE) & SLIDER_VERTICAL) != 0;
  s->skin = skinFromCreate(lParam);
  return 0;
}

LRESULT onSetValue(HWND window, SliderState* s, WPARAM value, LPARAM repaintNow) {
  const auto v = static_cast<std::int32_t>(value);
  // The value is stored as given and the parent is not notified, so a parent can set it while
  // handling SLIDER_VALUECHANGED without starting a loop.
  if (v != s->model.value) {
    s->model.value = v;
    InvalidateRect(window, nullptr, FALSE);
    if (repaintNow != 0) repaint(window, s);
  }
  return 0;
}

LRESULT onSetRange(HWND window, SliderState* s, WPARAM minimum, LPARAM maximum) {
  const int length = s->model.vertical ? clientHeight(window) : clientWidth(window);
  if (s->model.setRange(static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum),
                        length)) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  return 0;
}

LRESULT onLButtonDown(HWND window, SliderState* s, LPARAM lParam) {
  const int p = axisCoordinate(s, lParam);
  s->model.press(p);
  // Has to come before the thumb test below, because this paint refreshes thumbPos for the pressed
  // state.
  repaint(window, s);
  SetCapture(window);
  // A null cursor hides the pointer; the previous one is kept for the release.
  s->savedCursor = SetCursor(nullptr);
  s->pressOnThumb = false;
  GetCursorPos(&s->pressScreenPos);
  SetFocus(window);
  if (sliderPressOnThumb(s->model.vertical, s->thumbPos, p)) s->pressOnThumb = true;
  return 0;
}

LRESULT onMouseMove(HWND window, SliderState* s, LPARAM lParam) {
  if (!s->model.dragging) return 0;
  POINT screen{};
  GetCursorPos(&screen);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const IntRect desk{desktop.left, desktop.top, desktop.right, desktop.bottom};
  // Near an edge this move is not applied to the value; the pointer just jumps to the recentring
  // point, and the drag goes on from there.
  if (!sliderPointerClearOfEdges(IntPoint{screen.x, screen.y}, desk)) {
    // Set before the jump, because SetCursorPos causes a mouse move of its own that is not travel
    // by the user.
    s->model.skipMove = true;
    const IntPoint centre = sliderRecentrePoint(desk);
    SetCursorPos(centre.x, centre.y);
    return 0;
  }
  // A move that the model does not accept as a change causes no repaint and no message.
  if (!s->model.drag(axisCoordinate(s, lParam))) return 0;
  repaint(window, s);
  notifyValue(window, s);
  return 0;
}

LRESULT onLButtonUp(HWND window, SliderState* s) {
  if (!s->model.dragging) return 0;
  ReleaseCapture();
  // Cleared before the repaint so that the highlight depends on focus alone, and the repaint in
  // turn updates thumbPos for the release point.
  s->model.dragging = false;
  repaint(window, s);
  // A press and release without movement leaves the pointer where it is and sends no
  // SLIDER_CHANGEDONE.
  if (s->model.moved) {
    RECT r{};
    GetWindowRect(window, &r);
    const IntPoint back = sliderReleasePoint(s->model.vertical, s->pressOnThumb,
                                             IntRect{r.left, r.top, r.right, r.bottom}, s->thumbPos,
                                             IntPoint{s->pressScreenPos.x, s->pressScreenPos.y});
    SetCursorPos(back.x, back.y);
    notifyDone(window);
  }
  // Restored last, so the pointer becomes visible at its final place. This also runs when nothing
  // moved.
  SetCursor(s->savedCursor);
  return 0;
}

LRESULT onMouseWheel(HWND window, SliderState* s, WPARAM wParam) {
  // The wheel is ignored while an in-place editor is open anywhere in the process.
  if (GetInPlaceEditor() != nullptr) return 0;
  // The high word is the signed wheel delta. WheelStep also gets the message time and a clock kept
  // in the model, so the step can depend on earlier wheel messages.
  s->model.addClamped(WheelStep(static_cast<short>(HIWORD(wParam)),
                                static_cast<std::int32_t>(GetMessageTime()), s->model.wheel));
  repaint(window, s);
  notifyValue(window, s);
  notifyDone(window);
  return 0;
}

LRESULT onKeyDown(HWND window, SliderState* s, WPARAM key, LPARAM lParam) {
  SliderKey k;
  switch (key) {
    case VK_UP:
      k = SliderKey::Up;
      break;
    case VK_RIGHT:
      k = SliderKey::Right;
      break;
    case VK_DOWN:
      k = SliderKey::Down;
      break;
    case VK_LEFT:
      k = SliderKey::Left;
      break;
    case VK_PRIOR:
      k = SliderKey::PageUp;
      break;
    case VK_NEXT:
      k = SliderKey::PageDown;
      break;
    case VK_HOME:
      k = SliderKey::Home;
      break;
    case VK_END:
      k = SliderKey::End;
      break;
    default:
      return DefWindowProcA(window, WM_KEYDOWN, key, lParam);
  }
  // A key that the model declines gets default handling, with no repaint and no messages.
  if (!s->model.key(k)) return DefWindowProcA(window, WM_KEYDOWN, key, lParam);
  repaint(window, s);
  notifyValue(window, s);
  notifyDone(window);
  return 0;
}

}  // namespace

LRESULT CALLBACK sliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return onCreate(window, lParam);
  auto* s = stateOf<SliderState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case SLIDER_SETVALUE:
      return onSetValue(window, s, wParam, lParam);
    case SLIDER_SETRANGE:
      return onSetRange(window, s, wParam, lParam);
    // This and the settings below are stored without a repaint, so they show at the next paint.
    case SLIDER_SETACCEL:
      s->model.accelerate = wParam != 0;
      return 0;
    case SLIDER_SETTICKS:
      s->model.tickSpacing = static_cast<std::int32_t>(wParam);
      return 0;
    case SLIDER_SETPAGE:
      s->model.pageStep = static_cast<std::int32_t>(wParam);
      return 0;
    case SLIDER_SETTHUMB:
      // The pointer is kept, not the pixels; they must outlive their use here.
      s->thumbImage = reinterpret_cast<const RawImage*>(wParam);
      return 0;
    case SLIDER_SETTRACK:
      s->showTrack = wParam != 0;
      return 0;
    case SLIDER_SETTHUMBLEN:
      s->model.thumbLength = static_cast<int>(wParam);
      return 0;
    case WM_LBUTTONDOWN:
      return onLButtonDown(window, s, lParam);
    case WM_MOUSEMOVE:
      return onMouseMove(window, s, lParam);
    case WM_LBUTTONUP:
      return onLButtonUp(window, s);
    case WM_LBUTTONDBLCLK:
      // A double-click starts no drag, so the button-up that follows it is ignored by onLButtonUp.
      sendToParent(window, SLIDER_DBLCLK, static_cast<WPARAM>(controlId(window)),
                   reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_MOUSEWHEEL:
      return onMouseWheel(window, s, wParam);
    case WM_KEYDOWN:
      return onKeyDown(window, s, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus decides the thumb's tint, so both gaining and losing it need a repaint.
      repaint(window, s);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move between controls.
      return DLGC_WANTARROWS;
    default:
      return commonControlMessage(window, s, message, wParam, lParam,
                                  [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
  }
}

}  // namespace controls
