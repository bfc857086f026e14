#include "clap_gui_frame.h"

namespace claphost {

GuiFrame::GuiFrame(int width, int height, int x, int y) {
  frame = testhost::createFrame("kv:Wahwah CLAP test host", width, height, WS_CLIPCHILDREN, x, y);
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
