// The host's side of an embedded CLAP gui under Win32: a top-level frame window whose client area
// the plug-in's window goes into, a message pump, and the screen read back.
#pragma once

#include <windows.h>

#include "editor_host.h"

namespace claphost {

class GuiFrame {
 public:
  // A frame with a client area of this size, on screen.
  GuiFrame(int width, int height, int x = 40, int y = 40);
  ~GuiFrame();
  GuiFrame(const GuiFrame&) = delete;
  GuiFrame& operator=(const GuiFrame&) = delete;

  HWND window() const { return frame; }
  // The plug-in's window (the frame's first child), or null.
  HWND editorWindow() const { return GetWindow(frame, GW_CHILD); }
  // A control of the plug-in's window by its identifier.
  HWND control(int id) const;

  // Dispatches every waiting message. Mouse moves the queue makes up itself (the X server's
  // answer to windows appearing under the pointer) are dropped: every input here is the test's.
  void pump();
  // What the screen shows of `window`'s client area once the waiting messages are dispatched.
  testhost::Capture capture(HWND window);

 private:
  HWND frame = nullptr;
};

}  // namespace claphost
