// "kv:Edit": a parameter's value as text on a skinned face. Dragging on it, keys and the wheel
// report relative steps; typing opens a system edit field over it. The box never interprets
// numbers: its parent converts, clamps and sets the text back.
#include <cstring>

#include "controls/control_math.h"
#include "controls/control_window.h"

namespace controls {
namespace {

// Shows the window text and turns input into relative steps posted to the parent, which is
// expected to set a new text in return. Drags, keys and the wheel meet in postStep. Space or a
// double-click instead opens a child edit field, subclassed by inPlaceProc, which on Return writes
// its text into the box and notifies the parent. The process-wide editor handle ties this
// together: it allows one editor at a time and tells inPlaceProc whether a close is already under
// way.
struct ValueEditState {
  bool dragging = false;
  ValueEditDrag drag;
  WheelClock wheel;
  HBITMAP skin = nullptr;
  const RawImage* faceImage = nullptr;
};

// The in-place editor keeps what its subclass needs in window properties.
const char kOldProcProp[] = "kv:InPlaceProc";
// Holds the editor's font just when it was created for it, so that a stock font is not deleted at
// the end.
const char kFontProp[] = "kv:InPlaceFont";

constexpr int kTextMax = 256;  // 255 characters and the terminator

void compose(HWND window, ValueEditState* s, HDC dc, int w, int h) {
  const bool enabled = IsWindowEnabled(window) != FALSE;
  DrawSkinBackground(dc, window, s->skin);
  if (s->faceImage != nullptr) BlendImage(dc, 0, 0, w, h, s->faceImage, enabled ? 255 : 160, 0, 0);
  if (hasFocus(window)) DrawEditFocusFrame(dc, RECT{2, 2, w - 2, h - 2});

  char text[kTextMax];
  GetWindowTextA(window, text, kTextMax);
  const IntRect r = valueEditTextRect(w, h);
  bool created = false;
  HFONT font = ToolkitFont(dc, &created);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const UINT format =
      ((GetWindowLongA(window, GWL_STYLE) & VALEDIT_RIGHTALIGN) != 0 ? DT_RIGHT : DT_LEFT) |
      DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  // The light copy goes first, one pixel right and down, so that the real text covers it where
  // they overlap.
  RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  SetTextColor(dc, RGB(197, 199, 203));
  DrawTextA(dc, text, -1, &shadow, format);
  RECT place{r.left, r.top, r.right, r.bottom};
  SetTextColor(dc, enabled ? RGB(64, 65, 69) : RGB(144, 144, 144));
  DrawTextA(dc, text, -1, &place, format);
  SelectObject(dc, oldFont);
  if (created) DeleteObject(font);
}

void refresh(HWND window) {
  // Invalidating and then updating paints at once instead of waiting for the message queue to run
  // empty.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void postStep(HWND window, int step) {
  postToParent(window, VALEDIT_STEP,
               commandWParam(window, static_cast<unsigned int>(step & 0xFFFF)),
               reinterpret_cast<LPARAM>(window));
}

LRESULT CALLBACK inPlaceProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto oldProc = reinterpret_cast<WNDPROC>(GetPropA(edit, kOldProcProp));
  if (oldProc == nullptr) return DefWindowProcA(edit, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        HWND box = GetParent(edit);
        char text[kTextMax];
        GetWindowTextA(edit, text, kTextMax);
        // The text goes into the box before the parent is notified, so the parent can read it from
        // there.
        SetWindowTextA(box, text);
        postToParent(box, WM_COMMAND, commandWParam(box, VALEDIT_EN_CHANGE),
                     reinterpret_cast<LPARAM>(box));
        // Posted after the change notification; a step of 0 carries no movement.
        postStep(box, 0);
        CloseInPlaceEditor();
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        CloseInPlaceEditor();
        // Escape closes without touching the box, which keeps its old text.
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CallWindowProcA(oldProc, edit, message, wParam, lParam);
      // Focus lost to anything else abandons the typing. Once a close is under way the handle no
      // longer names us, so the focus moving away during that destruction closes nothing twice.
      if (GetInPlaceEditor() == edit) CloseInPlaceEditor();
      return result;
    }
    case WM_DESTROY:
      // Covers destruction that did not start in CloseInPlaceEditor, such as the box itself going
      // away, so no stale handle remains.
      if (GetInPlaceEditor() == edit) setInPlaceEditor(nullptr);
      break;
    case WM_NCDESTROY: {
      // Last message of the window. The font is read before its property is removed, and deleted
      // after the original procedure has finished with it.
      auto font = static_cast<HFONT>(GetPropA(edit, kFontProp));
      RemovePropA(edit, kFontProp);
      RemovePropA(edit, kOldProcProp);
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
      const LRESULT result = CallWindowProcA(oldProc, edit, message, wParam, lParam);
      if (font != nullptr) DeleteObject(font);
      return result;
    }
    default:
      break;
  }
  return CallWindowProcA(oldProc, edit, message, wParam, lParam);
}

void openInPlaceEditor(HWND box) {
  if (GetInPlaceEditor() != nullptr) CloseInPlaceEditor();
  const int w = clientWidth(box), h = clientHeight(box);
  // The field is inset by 2 pixels on each side: a 60 x 20 box gets a 56 x 16 editor.
  HWND edit = CreateWindowExA(
      0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_RIGHT | ES_AUTOHSCROLL,
      2, 2, w - 4, h - 4, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(VALEDIT_INPLACE_ID)),
      moduleInstance(), nullptr);
  if (edit == nullptr) return;
  HDC dc = GetDC(edit);
  bool created = false;
  HFONT font = dc != nullptr ? ToolkitFont(dc, &created)
                             : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (dc != nullptr) ReleaseDC(edit, dc);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (created) SetPropA(edit, kFontProp, font);

  char text[kTextMax];
  GetWindowTextA(box, text, kTextMax);
  SetWindowTextA(edit, text);
  // Stored before the procedure is swapped, because inPlaceProc depends on this property to reach
  // the original one.
  SetPropA(edit, kOldProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(edit, GWLP_WNDPROC)));
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inPlaceProc));
  setInPlaceEditor(edit);
  // Moving the focus makes the box handle WM_KILLFOCUS, which posts a 0 step and ends a drag still
  // in progress.
  SetFocus(edit);
  // Selects the whole text, so typing replaces it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

LRESULT onCreate(HWND window, LPARAM lParam) {
  ValueEditState* s = nullptr;
  if (createState(window, &s) != 0) return -1;
  // Steps are squared unless the style asks for linear ones.
  s->drag.squareSteps = (GetWindowLongA(window, GWL_STYLE) & VALEDIT_LINEAR) == 0;
  s->skin = skinFromCreate(lParam);
  return 0;
}

LRESULT onSetText(HWND window, LPARAM lParam) {
  char current[kTextMax];
  GetWindowTextA(window, current, kTextMax);
  const char* text = reinterpret_cast<const char*>(lParam);
  // Null counts as empty. An unchanged text returns without invalidating, which spares a repaint
  // when the parent sets the same value again.
  if (std::strcmp(current, text != nullptr ? text : "") == 0) return TRUE;
  InvalidateRect(window, nullptr, FALSE);
  return DefWindowProcA(window, WM_SETTEXT, 0, lParam);
}

LRESULT onLButtonDown(HWND window, ValueEditState* s, LPARAM lParam) {
  // The casts keep the sign, since a captured pointer can lie left of or above the box.
  s->drag.press(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  s->dragging = true;
  SetCapture(window);
  SetFocus(window);
  refresh(window);
  return 0;
}

LRESULT onMouseMove(HWND window, ValueEditState* s, LPARAM lParam) {
  if (!s->dragging) return 0;
  // The box does not change its own text here; the number moves when the parent answers the step.
  postStep(window,
           s->drag.move(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
  return 0;
}

void endDrag(HWND window, ValueEditState* s) {
  // Both the button-up and the loss of focus come here, so a second call has to do nothing.
  if (!s->dragging) return;
  ReleaseCapture();
  s->dragging = false;
  refresh(window);
}

LRESULT onKeyDown(HWND window, WPARAM key, LPARAM lParam) {
  int step = 0;
  switch (key) {
    // Space opens the editor and posts no step of its own.
    case VK_SPACE:
      openInPlaceEditor(window);
      return 0;
    case VK_UP:
    case VK_RIGHT:
      step = 1;
      break;
    case VK_DOWN:
    case VK_LEFT:
      step = -1;
      break;
    case VK_PRIOR:
      step = 10;
      break;
    case VK_NEXT:
      step = -10;
      break;
    case VK_END:
      // End and Home send reserved codes in place of an amount, as the box does not know the
      // parameter's limits.
      step = VALEDIT_STEP_END;
      break;
    case VK_HOME:
      step = VALEDIT_STEP_HOME;
      break;
    default:
      return DefWindowProcA(window, WM_KEYDOWN, key, lParam);
  }
  postStep(window, step);
  return 0;
}

LRESULT onMouseWheel(HWND window, ValueEditState* s, WPARAM wParam) {
  // While an editor is open, wheel steps would change the value behind the text being typed.
  if (GetInPlaceEditor() != nullptr) return 0;
  postStep(window, WheelStep(static_cast<short>(HIWORD(wParam)),
                             static_cast<std::int32_t>(GetMessageTime()), s->wheel));
  return 0;
}

LRESULT onKillFocus(HWND window, ValueEditState* s) {
  postStep(window, 0);
  endDrag(window, s);
  refresh(window);
  return 0;
}

}  // namespace

LRESULT CALLBACK valueEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return onCreate(window, lParam);
  auto* s = stateOf<ValueEditState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case VALEDIT_SETFACE:
      s->faceImage = reinterpret_cast<const RawImage*>(wParam);
      return 0;
    case WM_SETTEXT:
      return onSetText(window, lParam);
    case WM_LBUTTONDOWN:
      return onLButtonDown(window, s, lParam);
    case WM_MOUSEMOVE:
      return onMouseMove(window, s, lParam);
    case WM_LBUTTONUP:
      endDrag(window, s);
      return 0;
    case WM_LBUTTONDBLCLK:
      openInPlaceEditor(window);
      return 0;
    case WM_RBUTTONDOWN:
      // A right press during a drag is swallowed, so it cannot lead to a context menu.
      if (s->dragging) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
      return onMouseWheel(window, s, wParam);
    case WM_KEYDOWN:
      return onKeyDown(window, wParam, lParam);
    case WM_SETFOCUS:
      // Repaints so that the focus frame appears; onKillFocus does the same to remove it.
      refresh(window);
      return 0;
    case WM_KILLFOCUS:
      return onKillFocus(window, s);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return commonControlMessage(window, s, message, wParam, lParam,
                                  [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
  }
}

}  // namespace controls
