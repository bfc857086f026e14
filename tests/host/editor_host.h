// Hosting the plug-in's editor the way a host does: a top-level frame window whose client area
// receives the editor (effEditGetRect, effEditOpen), a message pump with effEditIdle, and reading
// back the pixels a user would see.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vst_host.h"

namespace testhost {

// Dispatches every message queued for this thread, then returns.
void pumpMessages();

// 32-bit pixels, top row first, each 0x00RRGGBB.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return pixels.empty(); }
};

class EditorHost {
 public:
  explicit EditorHost(HostedEffect& host);
  ~EditorHost();  // closes the editor, then the frame
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  // When the host puts its frame on screen: before effEditOpen (what most hosts do) or only
  // once the editor is in it.
  enum class FrameShown { BeforeOpen, AfterOpen };

  // effEditGetRect, a frame of that client size, effEditOpen with the frame. True on success.
  bool open(FrameShown shown = FrameShown::BeforeOpen);
  // effEditClose; the frame stays.
  void close();
  // Puts the frame on screen (if it is not there yet) and has it painted, as a host does.
  void showFrame();
  bool isOpen() const { return opened; }

  HWND frame() const { return frameWindow; }
  // The editor's own window (the frame's first child), or null.
  HWND editorWindow() const;
  // A control of the editor by its identifier.
  HWND control(int id) const;

  // Dispatches every waiting message, then effEditIdle once.
  void pump();
  // Pumps for about `ms` milliseconds, idling the editor every 20 ms as hosts do.
  void pumpFor(int ms);

  // What the screen shows of a window's client area once the waiting messages (paints among
  // them) are dispatched. Nothing is redrawn for it: a window that painted wrong shows so.
  Capture capture(HWND window);
  Capture captureEditor() { return capture(editorWindow()); }

  ERect rect{};

 private:
  HostedEffect& host;
  HWND frameWindow = nullptr;
  bool opened = false;
};

// A window's text and its class's name, as a test reads a control.
std::string textOf(HWND window);
std::string classOf(HWND window);

// A host's top-level frame window, not yet shown, whose client area has the size given: the
// window a plug-in's editor goes into.
HWND createFrame(const char* title, int clientWidth, int clientHeight, DWORD extraStyle = 0,
                 int x = 40, int y = 40);

// What the screen shows of a window's client area now (other hosts' frames use it too).
Capture captureScreenOf(HWND window);

// The skin as a plug-in library holds it, 0x00RRGGBB, top row first; empty if it has none.
std::vector<uint32_t> skinPixels(HMODULE module);

// How the panel's bare background (the skin around the controls) shows in a capture of the
// editor's window.
struct BackgroundSeen {
  int pixels = 0;     // of the bare background
  int asSkin = 0;     // showing the skin's colour there
  int plainGrey = 0;  // showing the window class's grey instead
};
BackgroundSeen bareBackground(const Capture& shown, const std::vector<uint32_t>& skin);

// Saves a capture as a 24-bit BMP file. False when the file cannot be written.
bool saveBmp(const Capture& capture, const std::string& path);

// Counts of GDI and USER objects of this process (probed where the system gives no count), and
// the bytes allocated on all of its heaps.
DWORD gdiObjects();
DWORD userObjects();
size_t heapBytesInUse();

}  // namespace testhost
