#include "harness.h"

#include <ostream>
#include <sstream>

#include "controls/dib.h"

namespace {

std::vector<Logged> gLog;
// True only while pump dispatches a posted notification that it has already logged.
bool gDispatchingPosted = false;

bool interesting(UINT m) {
  switch (m) {
    case WM_COMMAND:
    case PUSHBTN_RCLICK:
    case SLIDER_VALUECHANGED:
    case SLIDER_DBLCLK:
    case SLIDER_CHANGEDONE:
    case VALEDIT_STEP:
    case IMAGE_CLICKED:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (interesting(m)) {
    if (!gDispatchingPosted) {
      Logged l{m, wp, lp, false};
      // Logged before the callback runs, so that onNotify can already take this entry. Posted
      // notifications never reach the callback.
      gLog.push_back(l);
      if (ControlTest::onNotify != nullptr) ControlTest::onNotify(l);
    }
    if (m == PUSHBTN_RCLICK) return ControlTest::rclickAnswer;
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

const char kParentClass[] = "kvControlTestParent";

}  // namespace

HWND testHostWindow() {
  // Made once: destroying a visible top-level window costs Wine seconds under a bare X server,
  // and a host window that outlives its editors is what the controls meet in a host anyway.
  static HWND host = nullptr;
  if (host == nullptr) {
    host = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "host", WS_POPUP | WS_VISIBLE, 100, 100, 428,
                           330, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(host);
    SetActiveWindow(host);
  }
  return host;
}

LRESULT ControlTest::rclickAnswer = 0;
void (*ControlTest::onNotify)(const Logged&) = nullptr;

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Each channel wraps at 256: at (40, 60) red is 280 & 255 = 24, green 300 & 255 = 44 and blue 220.
Rgb skinColour(int x, int y) { return Rgb{(x * 7) & 255, (y * 5) & 255, (x + y * 3) & 255}; }

std::vector<RawImage> solidImage(int w, int h, RawImage px) {
  return std::vector<RawImage>(static_cast<std::size_t>(w * h), px);
}

void ControlTest::SetUp() {
  gLog.clear();
  rclickAnswer = 0;
  onNotify = nullptr;
  RegisterControlClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kParentClass;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  RegisterClassA(&wc);
  parent =
      CreateWindowExA(0, kParentClass, "controls", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                      428, 330, testHostWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);

  BITMAPINFO bi = TopDownDibInfo(428, 328);
  void* bits = nullptr;
  skin = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(skin, nullptr);
  auto* px = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < 328; ++y) {
    for (int x = 0; x < 428; ++x) {
      Rgb c = skinColour(x, y);
      std::uint8_t* p = px + (y * 428 + x) * 4;
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
      p[3] = 0;
    }
  }
  SetFocus(parent);
  pump();
  gLog.clear();
}

// Also runs after a failed assertion in SetUp, hence the null checks. The parent takes its
// children with it, and the skin is deleted only after that, since the controls were given it.
void ControlTest::TearDown() {
  CloseInPlaceEditor();
  if (GetCapture() != nullptr) ReleaseCapture();
  if (parent != nullptr) DestroyWindow(parent);
  pump();
  if (skin != nullptr) DeleteObject(skin);
  onNotify = nullptr;
}

HWND ControlTest::create(const char* className, DWORD style, int x, int y, int w, int h, int id,
                         const char* text) {
  HWND c = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), skin);
  EXPECT_NE(c, nullptr) << className;
  return c;
}

void ControlTest::pump() {
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Every input of these tests is sent by the test itself. The queue's own mouse moves are
      // the X server's answer to windows appearing under the pointer; one reaching a box in
      // the middle of a drag would count as a drag step the test never made.
      if (msg.message == WM_MOUSEMOVE) continue;
      const bool logged = msg.hwnd == parent && interesting(msg.message);
      if (logged) gLog.push_back(Logged{msg.message, msg.wParam, msg.lParam, true});
      gDispatchingPosted = logged;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      gDispatchingPosted = false;
    }
    Sleep(1);
  }
}

std::vector<Logged> ControlTest::take() {
  std::vector<Logged> out;
  out.swap(gLog);
  return out;
}

// Outside the visible area GetPixel gives CLR_INVALID, which reads here as white, 255 in each
// channel.
Rgb ControlTest::pixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

void ControlTest::stain(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  SetPixel(dc, x, y, RGB(1, 254, 3));
  ReleaseDC(window, dc);
}

bool ControlTest::stained(HWND window, int x, int y) {
  return pixelOf(window, x, y) == Rgb{1, 254, 3};
}

LRESULT ControlTest::sendMouse(HWND w, UINT message, int x, int y, WPARAM keys) {
  // Passing through short keeps negative positions, as in a drag beyond the left edge: -5 becomes
  // the word 0xFFFB and reads back as -5.
  return SendMessageA(w, message, keys,
                      MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                                 static_cast<WORD>(static_cast<short>(y))));
}

std::string describe(const Logged& l) {
  std::ostringstream os;
  switch (l.message) {
    case WM_COMMAND:
      os << "command " << LOWORD(l.wParam) << " code " << HIWORD(l.wParam);
      break;
    case PUSHBTN_RCLICK:
      os << "rclick " << l.wParam;
      break;
    case SLIDER_VALUECHANGED:
      os << "value " << static_cast<int>(l.wParam);
      break;
    case SLIDER_DBLCLK:
      os << "dblclk " << l.wParam;
      break;
    case SLIDER_CHANGEDONE:
      os << "done";
      break;
    case VALEDIT_STEP:
      // The high word is signed: 0xFFFF prints as -1.
      os << "step " << LOWORD(l.wParam) << " " << static_cast<short>(HIWORD(l.wParam));
      break;
    case IMAGE_CLICKED:
      os << "image " << l.wParam;
      break;
    default:
      os << "message " << l.message;
  }
  os << (l.posted ? " posted" : " sent");
  return os.str();
}

std::vector<std::string> describeAll(const std::vector<Logged>& log) {
  std::vector<std::string> out;
  for (const auto& l : log) out.push_back(describe(l));
  return out;
}
