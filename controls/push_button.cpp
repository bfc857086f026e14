// "kv:PushButton": a skinned button that reports the press and the click apart, shows a pressed
// face while held and a tinted face while latched by its parent. It never toggles itself.
#include <cstring>
#include <string>

#include "controls/control_math.h"
#include "controls/control_window.h"
#include "resources/resource_ids.h"

namespace controls {
namespace {

// Turns mouse, Space and parent messages into a press state and draws the button from it. The
// window procedure finds the window's state and hands each message to a handler, which updates the
// state, repaints through compose and then tells the parent. A press runs from onLButtonDown
// through onMouseMove to onLButtonUp, and Space is routed through the same down and up handlers,
// with trackMode telling the two apart. The latch is independent of the press: it is written by
// onSetCheck and affects nothing but the tint.
struct PushButtonState {
  int trackMode = 0;  // 0 idle, 1 pressed with the mouse, 2 pressed with Space
  // Decides at the release whether PUSHBTN_CLICKED is sent. A press sets it, pointer moves update
  // it, and the release of a key other than Space clears it.
  bool pointerInside = false;
  bool pressedLook = false;
  WPARAM latched = 0;
  bool menuArrow = false;
  bool cycleMark = false;
  int focusInsets[4] = {0, 0, 0, 0};
  HBITMAP skin = nullptr;
  // Both faces are the caller's pointers, kept without copying or freeing, so the pixels must stay
  // valid for as long as the button can paint.
  const RawImage* faceNormal = nullptr;
  const RawImage* facePressed = nullptr;
  // Tells a null text from an empty one; label holds "" in both cases.
  bool hasLabel = false;
  std::string label;
};

void compose(HWND window, PushButtonState* s, HDC dc, int w, int h) {
  const bool enabled = IsWindowEnabled(window) != FALSE;
  DrawSkinBackground(dc, window, s->skin);

  const RawImage* face =
      (s->pressedLook && s->facePressed != nullptr) ? s->facePressed : s->faceNormal;
  if (face != nullptr) {
    // At opacity 160 a fully opaque image pixel gets transparency 160 and weight 161, so 161/256
    // of the background shows through. Tint mode 1 spares the rim: at width 20, columns 2 to 18
    // are tinted.
    BlendImage(dc, 0, 0, w, h, face, enabled ? 255 : 160, s->latched != 0 ? HighlightTint : 0, 1);
  } else {
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  const bool leftAligned = s->menuArrow || s->cycleMark;
  const IntRect r = pushButtonLabelRect(w, h, s->pressedLook, leftAligned);
  if (s->hasLabel) {
    bool created = false;
    HFONT font = ToolkitFont(dc, &created);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? RGB(64, 64, 64) : RGB(128, 128, 128));
    RECT text{r.left, r.top, r.right, r.bottom};
    DrawTextA(dc, s->label.c_str(), -1, &text,
              (leftAligned ? DT_LEFT : DT_CENTER) | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS |
                  DT_NOPREFIX);
    // The font must leave the DC before it is deleted, and a stock font is not ours to delete.
    SelectObject(dc, oldFont);
    if (created) DeleteObject(font);
  }

  // The end point of a line is not drawn, so the four rows are 7, 5, 3 and 1 pixels long and form
  // a triangle pointing down.
  if (s->menuArrow) {
    const COLORREF c = RGB(64, 64, 64);
    DrawLine(dc, r.right - 10, r.top + 5, r.right - 3, r.top + 5, c);
    DrawLine(dc, r.right - 9, r.top + 6, r.right - 4, r.top + 6, c);
    DrawLine(dc, r.right - 8, r.top + 7, r.right - 5, r.top + 7, c);
    DrawLine(dc, r.right - 7, r.top + 8, r.right - 6, r.top + 8, c);
  }
  if (s->cycleMark) {
    HPALETTE palette = nullptr;
    HBITMAP mark = LoadSkinBitmap(moduleInstance(), IDB_CYCLE_MARK, &palette);
    if (mark != nullptr) {
      TransparentBlit(dc, r.right - 10, r.top + 1, mark, 0, 0, 7, 11, RGB(255, 0, 255));
      DeleteObject(mark);
    }
    // The palette comes back separately from the bitmap, so it is released even when no bitmap was
    // returned.
    if (palette != nullptr) DeleteObject(palette);
  }

  if (hasFocus(window)) {
    const IntRect f = pushButtonFocusRect(w, h, s->pressedLook, s->focusInsets);
    DrawFocusFrame(dc, RECT{f.left, f.top, f.right, f.bottom});
  }
}

void repaint(HWND window, PushButtonState* s) {
  paintNow(window, [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
}

void notify(HWND window, unsigned int code) {
  sendToParent(window, WM_COMMAND, commandWParam(window, code), reinterpret_cast<LPARAM>(window));
}

LRESULT onCreate(HWND window, LPARAM lParam) {
  PushButtonState* s = nullptr;
  // Returning -1 from WM_CREATE makes the window's creation fail. The style bits below are read
  // just this once, so changing the style later does not add or remove the marks.
  if (createState(window, &s) != 0) return -1;
  const auto style = static_cast<unsigned int>(GetWindowLongA(window, GWL_STYLE));
  s->menuArrow = (style & PUSHBTN_MENUARROW) != 0;
  s->cycleMark = (style & PUSHBTN_CYCLEMARK) != 0;
  s->skin = skinFromCreate(lParam);
  return 0;
}

LRESULT onSetText(HWND window, PushButtonState* s, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  // An unchanged text returns before any repaint. Null and "" count as different here, because
  // hasLabel differs.
  if (text == nullptr ? !s->hasLabel : (s->hasLabel && s->label == text)) return TRUE;
  s->hasLabel = text != nullptr;
  s->label = text != nullptr ? text : "";
  InvalidateRect(window, nullptr, FALSE);
  repaint(window, s);
  // The default procedure stores the text as the window's own; compose draws from s->label, so the
  // repaint can come first.
  return DefWindowProcA(window, WM_SETTEXT, 0, lParam);
}

LRESULT onLButtonDown(HWND window, PushButtonState* s) {
  s->pressedLook = true;
  repaint(window, s);
  // Keeps the 2 that onKeyDown has set, so that a Space press is not taken for a mouse press.
  if (s->trackMode == 0) s->trackMode = 1;
  s->pointerInside = true;
  // Capture keeps moves and the release coming here while the pointer is outside the button.
  SetCapture(window);
  SetFocus(window);
  notify(window, PUSHBTN_PRESSED);
  return 0;
}

LRESULT onMouseMove(HWND window, PushButtonState* s, LPARAM lParam) {
  // A Space press ignores the pointer, so moving the mouse neither changes its look nor cancels
  // its click.
  if (s->trackMode != 1) return 0;
  // Unsigned: positions left of or above the button are far outside.
  const unsigned x = LOWORD(lParam), y = HIWORD(lParam);
  // One pixel left of the button arrives as x = 65535, which fails the width test without a
  // separate check for negative values.
  const bool inside = x < static_cast<unsigned>(clientWidth(window)) &&
                      y < static_cast<unsigned>(clientHeight(window));
  if (inside == s->pointerInside) return 0;
  s->pointerInside = inside;
  s->pressedLook = inside;
  repaint(window, s);
  notify(window, inside ? PUSHBTN_REENTERED : PUSHBTN_EXITED);
  return 0;
}

LRESULT onLButtonUp(HWND window, PushButtonState* s) {
  // A release without a press, such as a key going up on an idle button, stops here.
  if (s->trackMode == 0) return 0;
  s->trackMode = 0;
  ReleaseCapture();
  s->pressedLook = false;
  repaint(window, s);
  if (s->pointerInside) notify(window, PUSHBTN_CLICKED);
  return 0;
}

LRESULT onKeyDown(HWND window, PushButtonState* s, WPARAM key, LPARAM lParam) {
  if (key != VK_SPACE) return DefWindowProcA(window, WM_KEYDOWN, key, lParam);
  s->trackMode = 2;
  return onLButtonDown(window, s);
}

LRESULT onKeyUp(HWND window, PushButtonState* s, WPARAM key) {
  // Letting go of another key during a press ends it without a click.
  if (key != VK_SPACE) s->pointerInside = false;
  return onLButtonUp(window, s);
}

LRESULT onCancelPress(HWND window, PushButtonState* s) {
  onLButtonUp(window, s);
  // The click that closed a menu over the button must not press it again.
  MSG msg;
  // The range covers left down, up and double-click, and at most one such message is removed.
  PeekMessageA(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE);
  return 0;
}

LRESULT onSetCheck(HWND window, PushButtonState* s, WPARAM state, LPARAM repaintNow) {
  if (state == s->latched && repaintNow == 0) return 0;
  s->latched = state;
  InvalidateRect(window, nullptr, FALSE);
  if (repaintNow != 0) repaint(window, s);
  return 0;
}

LRESULT onSetFocusInsets(PushButtonState* s, WPARAM insets) {
  const int* values = reinterpret_cast<const int*>(insets);
  // The four values are copied, so the caller's array may go away afterwards; null leaves the old
  // insets. The change shows at the next paint.
  if (values != nullptr) std::memcpy(s->focusInsets, values, sizeof(s->focusInsets));
  return 0;
}

}  // namespace

LRESULT CALLBACK pushButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Must precede the state lookup, because the state is created here. Messages that arrive earlier
  // find no state and get default handling.
  if (message == WM_CREATE) return onCreate(window, lParam);
  auto* s = stateOf<PushButtonState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case PUSHBTN_SETCHECK:
      return onSetCheck(window, s, wParam, lParam);
    case PUSHBTN_CANCELPRESS:
      return onCancelPress(window, s);
    case PUSHBTN_SETFACES:
      s->faceNormal = reinterpret_cast<const RawImage*>(wParam);
      s->facePressed = reinterpret_cast<const RawImage*>(lParam);
      return 0;
    case PUSHBTN_SETFOCUSINSETS:
      return onSetFocusInsets(s, wParam);
    case WM_SETTEXT:
      return onSetText(window, s, lParam);
    case WM_LBUTTONDOWN:
    // A quick second click arrives as a double-click instead of a button-down, so it has to count
    // as a press too.
    case WM_LBUTTONDBLCLK:
      return onLButtonDown(window, s);
    case WM_MOUSEMOVE:
      return onMouseMove(window, s, lParam);
    case WM_LBUTTONUP:
      return onLButtonUp(window, s);
    case WM_RBUTTONDOWN:
      return sendToParent(window, PUSHBTN_RCLICK, static_cast<WPARAM>(controlId(window)), lParam);
    case WM_KEYDOWN:
      return onKeyDown(window, s, wParam, lParam);
    case WM_KEYUP:
      return onKeyUp(window, s, wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      repaint(window, s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_UNDEFPUSHBUTTON;
    default:
      return commonControlMessage(window, s, message, wParam, lParam,
                                  [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
  }
}

}  // namespace controls
