#include "editor_host.h"

#include <cstdio>

#include "controls/dib.h"

namespace testhost {

std::string textOf(HWND window) {
  char text[256] = {0};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string classOf(HWND window) {
  char name[64] = {0};
  GetClassNameA(window, name, sizeof name);
  return name;
}

HWND createFrame(const char* title, int clientWidth, int clientHeight, DWORD extraStyle, int x,
                 int y) {
  const char* const frameClass = "wahwahTestHostFrame";
  WNDCLASSA wc = {};
  if (!GetClassInfoA(GetModuleHandleA(nullptr), frameClass, &wc)) {
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = frameClass;
    RegisterClassA(&wc);
  }
  RECT outer = {0, 0, clientWidth, clientHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | extraStyle;
  AdjustWindowRect(&outer, style, FALSE);
  return CreateWindowA(frameClass, title, style, x, y, outer.right - outer.left,
                       outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                       nullptr);
}

EditorHost::EditorHost(HostedEffect& h) : host(h) {}

// The editor is closed while its parent frame still exists. The last pump delivers what the
// destruction left queued and sends no idle call, because close() has cleared opened.
EditorHost::~EditorHost() {
  close();
  if (frameWindow) DestroyWindow(frameWindow);
  pump();
}

bool EditorHost::open(FrameShown shown) {
  if (opened) return true;
  ERect* r = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &r);
  if (r) rect = *r;
  const int width = r ? r->right - r->left : 428;
  const int height = r ? r->bottom - r->top : 330;
  if (!frameWindow) {
    frameWindow = createFrame("kv:Wahwah test host", width, height);
    if (!frameWindow) return false;
  }
  const bool showFirst = shown == FrameShown::BeforeOpen;
  if (showFirst)
    showFrame();
  else
    ShowWindow(frameWindow, SW_HIDE);
  opened = host.dispatch(effEditOpen, 0, 0, frameWindow) != 0;
  if (!showFirst) showFrame();
  pump();
  return opened;
}

void EditorHost::showFrame() {
  if (IsWindowVisible(frameWindow)) return;
  ShowWindow(frameWindow, SW_SHOWNORMAL);
  UpdateWindow(frameWindow);
}

void EditorHost::close() {
  if (!opened) return;
  host.dispatch(effEditClose);
  opened = false;
  pump();
}

HWND EditorHost::editorWindow() const {
  return frameWindow ? GetWindow(frameWindow, GW_CHILD) : nullptr;
}

HWND EditorHost::control(int id) const {
  HWND editor = editorWindow();
  return editor ? GetDlgItem(editor, id) : nullptr;
}

void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void EditorHost::pump() {
  pumpMessages();
  if (opened) host.dispatch(effEditIdle);
}

void EditorHost::pumpFor(int ms) {
  // The signed difference survives the tick counter's wrap: with end at 5 and the counter at
  // 0xFFFFFFFB, 10 ms remain.
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    pump();
    Sleep(5);
  } while (static_cast<int>(end - GetTickCount()) > 0);
  pump();
}

Capture EditorHost::capture(HWND window) {
  if (!window) return Capture{};
  pump();
  return captureScreenOf(window);
}

Capture captureScreenOf(HWND window) {
  Capture out;
  if (!window) return out;
  RECT client;
  GetClientRect(window, &client);
  out.width = client.right;
  out.height = client.bottom;
  if (out.width <= 0 || out.height <= 0) return out;
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  // The screen itself, not the window's own context: what a user sees.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = TopDownDibInfo(out.width, out.height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, out.width, out.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  out.pixels.assign(
      static_cast<const uint32_t*>(bits),
      static_cast<const uint32_t*>(bits) + static_cast<size_t>(out.width) * out.height);
  for (uint32_t& p : out.pixels) p &= 0x00FFFFFFu;
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out;
}

bool saveBmp(const Capture& capture, const std::string& path) {
  if (capture.empty()) return false;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const int rowBytes = (capture.width * 3 + 3) & ~3;
  const DWORD imageBytes = static_cast<DWORD>(rowBytes) * capture.height;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + imageBytes;
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = imageBytes;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok =
      std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&header, sizeof header, 1, f) == 1;
  std::vector<unsigned char> row(static_cast<size_t>(rowBytes), 0);
  // A positive biHeight means the bottom row comes first in the file. The padding bytes in row are
  // never written here and stay zero.
  for (int y = capture.height - 1; ok && y >= 0; --y) {
    for (int x = 0; x < capture.width; ++x) {
      const uint32_t p = capture.at(x, y);
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<unsigned char>(p & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
    }
    ok = std::fwrite(row.data(), row.size(), 1, f) == 1;
  }
  // fclose runs first so that the file is closed even after a failed write, and an error while
  // flushing also yields false.
  return std::fclose(f) == 0 && ok;
}

// Wine answers GetGuiResources with 0. There both handle tables are probed instead: a handle
// that is an index alone (no type or generation bits) names whichever object holds that slot.
DWORD gdiObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return counted;
  DWORD n = 0;
  for (ULONG_PTR index = 1; index < 0x10000; ++index)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++n;
  return n;
}

namespace {
BOOL CALLBACK countChild(HWND, LPARAM counter) {
  ++*reinterpret_cast<DWORD*>(counter);
  return TRUE;
}

// EnumChildWindows already descends through all levels, so countChild need not recurse.
BOOL CALLBACK countTopLevel(HWND window, LPARAM counter) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<DWORD*>(counter);
  EnumChildWindows(window, countChild, counter);
  return TRUE;
}
}  // namespace

DWORD userObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (counted != 0) return counted;
  // Windows of this process (hidden and message-less ones included), and its menus, which
  // live in the same table as user handles: slot i is the value 0x20 + 2i.
  DWORD n = 0;
  EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&n));
  // Slot 0 is tried as 0x20, slot 1 as 0x22 and slot 3 as 0x26.
  for (ULONG_PTR slot = 0; slot < 0x8000; ++slot)
    if (IsMenu(reinterpret_cast<HMENU>(0x20 + 2 * slot))) ++n;
  return n;
}

size_t heapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  size_t bytes = 0;
  for (DWORD h = 0; h < count && h < 256; ++h) {
    if (!HeapLock(heaps[h])) continue;
    // A zeroed entry tells HeapWalk to start at the first block. Nothing in the loop allocates, so
    // the walk does not change what it counts.
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heaps[h], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heaps[h]);
  }
  return bytes;
}

}  // namespace testhost
