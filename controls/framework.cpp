#include "controls/control_window.h"

namespace controls {

namespace {

// At most one in-place editor exists in the process; every editor window's controls read it.
HWND gInPlaceEditor = nullptr;

struct ClassEntry {
  const char* name;
  WNDPROC proc;
};

// Registration order.
const ClassEntry kClasses[] = {
    {PUSHBTN_CLASSNAME, pushButtonProc}, {SLIDER_CLASSNAME, sliderProc},
    {VALEDIT_CLASSNAME, valueEditProc},  {STATICTEXT_CLASSNAME, staticTextProc},
    {IMAGE_CLASSNAME, staticImageProc},  {NOHITIMAGE_CLASSNAME, staticNoHitImageProc},
    {METER_CLASSNAME, meterProc},
};

}  // namespace

HINSTANCE moduleInstance() {
  // The module that holds this code: the plug-in library (or a test program linking the toolkit),
  // whose resources and classes the controls use.
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&moduleInstance), &module);
  return module != nullptr ? module : GetModuleHandleA(nullptr);
}

void setInPlaceEditor(HWND editor) { gInPlaceEditor = editor; }

}  // namespace controls

void RegisterControlClasses() {
  for (const auto& entry : controls::kClasses) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = entry.proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = controls::kWindowExtraBytes;
    wc.hInstance = controls::moduleInstance();
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = entry.name;
    // A class that already exists fails harmlessly.
    RegisterClassA(&wc);
  }
}

void UnregisterControlClasses() {
  for (const auto& entry : controls::kClasses) {
    UnregisterClassA(entry.name, controls::moduleInstance());
  }
}

void CloseInPlaceEditor() {
  HWND editor = controls::gInPlaceEditor;
  if (editor == nullptr) return;
  // Cleared first: destroying the editor moves the focus, and its focus loss must not close it
  // a second time.
  controls::gInPlaceEditor = nullptr;
  DestroyWindow(editor);
}

HWND GetInPlaceEditor() { return controls::gInPlaceEditor; }
