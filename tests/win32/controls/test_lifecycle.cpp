/*
 * Checks what the toolkit's window classes leave behind: registration that can be repeated and
 * undone, a GDI object count that stays level over fifty rounds of creating, painting and
 * destroying controls, and default answers from a window whose state record is gone. Each test
 * registers the classes itself and unregisters them at its end, so no test relies on another
 * having run. The leak test repeats one helper that borrows the bitmap and pixel buffer the test
 * owns.
 */
#include <gtest/gtest.h>

#include "controls/toolkit.h"
#include "harness.h"

namespace {

// GDI objects of the process. Wine answers GetGuiResources with 0, so there the handle table is
// probed: an index alone (no type or generation bits) names whichever object holds it.
DWORD gdiObjectsInUse() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return counted;
  DWORD n = 0;
  // Index 0 is left out because a null handle names no object. The bound covers the 16-bit index
  // range, so one count costs 65535 calls.
  for (ULONG_PTR index = 1; index < 0x10000; ++index) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++n;
  }
  return n;
}

// The class checks walk this list, so a class added to the toolkit is covered by them once its
// name stands here too.
const char* const kClasses[] = {PUSHBTN_CLASSNAME,    SLIDER_CLASSNAME, VALEDIT_CLASSNAME,
                                STATICTEXT_CLASSNAME, IMAGE_CLASSNAME,  NOHITIMAGE_CLASSNAME,
                                METER_CLASSNAME};

bool registered(const char* name) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  return GetClassInfoExA(GetModuleHandleA(nullptr), name, &wc) != FALSE;
}

// Registration is not counted: one unregister call undoes two register calls, and the classes can
// then be registered afresh.
TEST(Lifecycle, ClassesComeAndGo) {
  RegisterControlClasses();
  RegisterControlClasses();  // again: harmless
  for (const char* name : kClasses) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), name, &wc)) << name;
    // Room for the state record's address on either word size.
    EXPECT_EQ(wc.cbWndExtra, static_cast<int>(sizeof(void*))) << name;
    EXPECT_EQ(wc.cbClsExtra, 0) << name;
    // Windows turns a second quick press into WM_LBUTTONDBLCLK only for classes with CS_DBLCLKS.
    // The style is compared whole, so an extra flag fails as well.
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | CS_PARENTDC)) << name;
  }
  UnregisterControlClasses();
  for (const char* name : kClasses) EXPECT_FALSE(registered(name)) << name;
  RegisterControlClasses();
  for (const char* name : kClasses) EXPECT_TRUE(registered(name)) << name;
  UnregisterControlClasses();
}

// One editor window's worth of controls, painted and driven, then torn down.
void cycle(HBITMAP skin, const std::vector<RawImage>& face) {
  RegisterControlClasses();
  // Like an editor window: a child of the host's window, with every class inside.
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 428, 330,
                                testHostWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
  int id = 1;
  // For a child window the HMENU argument carries the control id, counted up from 1. The skin
  // travels as the creation parameter. EXPECT is used because the lambda returns a value, which
  // ASSERT's bare return does not allow.
  auto make = [&](const char* cls, DWORD style, int x, int y, int w, int h) {
    HWND c = CreateWindowExA(0, cls, "7", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                             GetModuleHandleA(nullptr), skin);
    // Registered again after the previous cycle unregistered the classes.
    EXPECT_NE(c, nullptr) << cls;
    return c;
  };
  HWND button = make(PUSHBTN_CLASSNAME, PUSHBTN_MENUARROW | PUSHBTN_CYCLEMARK, 0, 0, 76, 21);
  // The messages carry a bare pointer and no size, so the buffer must cover the largest image read
  // from it. Its 160 x 144 pixels exceed both the 76 x 21 button and the 12 x 144 meter.
  SendMessageA(button, PUSHBTN_SETFACES, reinterpret_cast<WPARAM>(face.data()),
               reinterpret_cast<LPARAM>(face.data()));
  SendMessageA(button, PUSHBTN_SETCHECK, 1, 1);
  SetWindowTextA(button, "Bypass");
  HWND slider = make(SLIDER_CLASSNAME, 0, 0, 30, 160, 20);
  SendMessageA(slider, SLIDER_SETTHUMB, reinterpret_cast<WPARAM>(face.data()), 0);
  SendMessageA(slider, SLIDER_SETRANGE, 0, 100);
  SendMessageA(slider, SLIDER_SETVALUE, 30, 1);
  HWND box = make(VALEDIT_CLASSNAME, VALEDIT_RIGHTALIGN, 0, 60, 40, 21);
  SendMessageA(box, VALEDIT_SETFACE, reinterpret_cast<WPARAM>(face.data()), 0);
  SetFocus(box);
  SendMessageA(box, WM_KEYDOWN, VK_SPACE, 0);  // an in-place editor destroyed with its box
  HWND meter = make(METER_CLASSNAME, METER_VERTICAL | METER_BALLISTICS, 200, 0, 12, 144);
  SendMessageA(meter, METER_SETIMAGES, reinterpret_cast<WPARAM>(face.data()),
               reinterpret_cast<LPARAM>(face.data()));
  SendMessageA(meter, METER_SETLEVEL, 50, 0);
  make(STATICTEXT_CLASSNAME, 0, 0, 100, 52, 11);
  HWND image = make(IMAGE_CLASSNAME, 0, 0, 120, 10, 10);
  SendMessageA(image, IMAGE_SETBITMAP, 5, 0);
  make(NOHITIMAGE_CLASSNAME, 0, 0, 140, 10, 10);
  UpdateWindow(parent);
  // Forces the children to paint now, so that GDI objects taken while painting fall inside the
  // cycle.
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SetFocus(button);
  // Takes the children with it. This has to come before the classes are unregistered, since
  // Windows refuses to unregister a class that still has windows.
  DestroyWindow(parent);
  // Empties the thread's queue, so nothing posted in this cycle is dispatched in the next.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  UnregisterControlClasses();
}

TEST(Lifecycle, FiftyCyclesLeakNoGdiObjects) {
  auto face = solidImage(160, 144, RawImage{120, 130, 140, 30});
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 428;
  bi.bmiHeader.biHeight = 328;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // Shared by the cycles and owned by this test, which deletes it after the last one.
  HBITMAP skin = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  cycle(skin, face);  // first use settles caches of the system's own
  const DWORD before = gdiObjectsInUse();
  for (int i = 0; i < 50; ++i) cycle(skin, face);
  const DWORD after = gdiObjectsInUse();
  EXPECT_GT(before, 0u) << "the count sees objects at all";
  // Exact equality, with no tolerance: a single object lost per cycle would show as a difference
  // of 50.
  EXPECT_EQ(after, before);
  EXPECT_EQ(GetInPlaceEditor(), nullptr);
  DeleteObject(skin);
}

TEST(Lifecycle, MessagesAfterDestroyGetTheDefaultAnswer) {
  RegisterControlClasses();
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 100, testHostWindow(),
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  for (const char* name : kClasses) {
    HWND c = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 20, 20, parent, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_NE(GetWindowLongPtrA(c, 0), 0) << name;
    // A record-less window (as after WM_DESTROY) falls through to default processing.
    const LONG_PTR record = GetWindowLongPtrA(c, 0);
    SetWindowLongPtrA(c, 0, 0);
    // Sent to each class, not just the slider. With a record the button answers WM_GETDLGCODE with
    // 0x21 and the slider with 1, so the 0 expected below shows that their own handling was
    // bypassed.
    EXPECT_EQ(SendMessageA(c, SLIDER_SETVALUE, 5, 1), 0) << name;
    EXPECT_EQ(SendMessageA(c, WM_GETDLGCODE, 0, 0), 0) << name;
    // Put back before DestroyWindow, so the control's teardown finds its record again.
    SetWindowLongPtrA(c, 0, record);
    DestroyWindow(c);
  }
  DestroyWindow(parent);
  UnregisterControlClasses();
}

}  // namespace
