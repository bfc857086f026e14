// What every control class shares: its state record in the window's extra memory, painting
// through an off-screen composition, and notifying the parent.
#pragma once

#include <new>

#include "controls/toolkit.h"

namespace controls {

// Window extra memory of every class: one pointer to the state record (4 bytes on 32-bit
// Windows, 8 on 64-bit).
constexpr int kWindowExtraBytes = sizeof(void*);

HINSTANCE moduleInstance();

template <class State>
State* stateOf(HWND window) {
  return reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
}

// WM_CREATE: a fresh record with the class's defaults, or -1 when it cannot be had.
template <class State>
LRESULT createState(HWND window, State** out) {
  State* state = new (std::nothrow) State{};
  *out = state;
  if (state == nullptr) return -1;
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
  return 0;
}

template <class State>
void destroyState(HWND window, State* state) {
  SetWindowLongPtrA(window, 0, 0);
  delete state;
}

inline HBITMAP skinFromCreate(LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  return create != nullptr ? static_cast<HBITMAP>(create->lpCreateParams) : nullptr;
}

inline int clientWidth(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r.right;
}

inline int clientHeight(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r.bottom;
}

inline bool hasFocus(HWND window) { return GetFocus() == window; }

// Composes the whole client area in a bitmap made for this paint and copies it to windowDc in
// one operation. compose(HDC, width, height) draws everything.
template <class Compose>
void composeInto(HWND window, HDC windowDc, Compose compose) {
  RECT client{};
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    compose(memory, static_cast<int>(client.right), static_cast<int>(client.bottom));
    BitBlt(windowDc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
}

// Repaints at once, outside WM_PAINT.
template <class Compose>
void paintNow(HWND window, Compose compose) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  composeInto(window, dc, compose);
  ReleaseDC(window, dc);
}

// WM_PAINT: validates through BeginPaint, draws through a context of the window's own.
template <class Compose>
LRESULT onPaintMessage(HWND window, Compose compose) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  paintNow(window, compose);
  EndPaint(window, &ps);
  return 0;
}

// The messages every class answers alike, and default processing for the rest: the background
// is never erased (the composition covers all of it), a paint goes through the composition, and
// WM_DESTROY frees the state record.
template <class State, class Compose>
LRESULT commonControlMessage(HWND window, State* state, UINT message, WPARAM wParam, LPARAM lParam,
                             Compose compose) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return onPaintMessage(window, compose);
    case WM_DESTROY:
      destroyState(window, state);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

inline int controlId(HWND window) { return GetDlgCtrlID(window); }

inline LRESULT sendToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(GetParent(window), message, wParam, lParam);
}

inline void postToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageA(GetParent(window), message, wParam, lParam);
}

inline WPARAM commandWParam(HWND window, unsigned int code) {
  return MAKEWPARAM(static_cast<WORD>(controlId(window)), static_cast<WORD>(code));
}

inline COLORREF disabledOr(HWND window, COLORREF enabled, COLORREF disabled) {
  return IsWindowEnabled(window) ? enabled : disabled;
}

// Window procedures of the seven classes.
LRESULT CALLBACK pushButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK sliderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK valueEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticTextProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticImageProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticNoHitImageProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK meterProc(HWND, UINT, WPARAM, LPARAM);

// The process-wide in-place editor; set by the value edit box.
void setInPlaceEditor(HWND editor);

}  // namespace controls
