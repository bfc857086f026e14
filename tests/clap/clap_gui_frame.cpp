#include "clap_gui_frame.h"

namespace claphost {

namespace {
const char* const kFrameClass = "wahwahClapTestFrame";

void registerFrameClass() {
  WNDCLASSA wc = {};
  if (GetClassInfoA(GetModuleHandleA(nullptr), kFrameClass, &wc)) return;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
}
}  // namespace

GuiFrame::GuiFrame(int width, int height, int x, int y) {
  registerFrameClass();
  RECT outer = {0, 0, width, height};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  AdjustWindowRect(&outer, style, FALSE);
  frame =
      CreateWindowA(kFrameClass, "kv:Wahwah CLAP test host", style, x, y, outer.right - outer.left,
                    outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!frame) return;
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  pump();
}

GuiFrame::~GuiFrame() {
  if (frame) DestroyWindow(frame);
  pump();
}

HWND GuiFrame::control(int id) const {
  HWND editor = editorWindow();
  return editor ? GetDlgItem(editor, id) : nullptr;
}

void GuiFrame::pump() {
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_MOUSEMOVE) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  }
}

testhost::Capture GuiFrame::capture(HWND window) {
  pump();
  return testhost::captureScreenOf(window);
}

}  // namespace claphost
