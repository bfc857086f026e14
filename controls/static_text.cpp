// "kv:StaticText": a text on the skin that reports clicks (the editor's held peak display).
#include "controls/control_window.h"

namespace controls {
namespace {

// Draws the window's own text centred over the skin and posts a WM_COMMAND to the parent when
// clicked. The text is not kept in the state: WM_SETTEXT leaves it with the default procedure, and
// compose reads it back at each paint.
struct StaticTextState {
  HBITMAP skin = nullptr;
  HFONT font = nullptr;  // set by the parent, never deleted here
};

void compose(HWND window, StaticTextState* s, HDC dc, int w, int h) {
  DrawSkinBackground(dc, window, s->skin);
  char text[256];
  // Longer texts are cut to 255 characters plus the terminator; DT_END_ELLIPSIS then shortens what
  // does not fit the width.
  GetWindowTextA(window, text, sizeof(text));
  HGDIOBJ oldFont = SelectObject(
      dc, s->font != nullptr ? static_cast<HGDIOBJ>(s->font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT r{0, 0, w, h};
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK staticTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    StaticTextState* s = nullptr;
    if (createState(window, &s) != 0) return -1;
    s->skin = skinFromCreate(lParam);
    return 0;
  }
  auto* s = stateOf<StaticTextState>(window);
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_SETTEXT:
      // Invalidating just marks the area. The paint comes with a later WM_PAINT, when the default
      // procedure has already stored the new text.
      InvalidateRect(window, nullptr, FALSE);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETFONT:
      // No repaint is requested, so the font shows at the next paint. It must stay valid until it
      // is replaced.
      s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The notification code is 0, and a double-click sends it as well.
      postToParent(window, WM_COMMAND, commandWParam(window, 0), reinterpret_cast<LPARAM>(window));
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return commonControlMessage(window, s, message, wParam, lParam,
                                  [&](HDC dc, int w, int h) { compose(window, s, dc, w, h); });
  }
}

}  // namespace controls
