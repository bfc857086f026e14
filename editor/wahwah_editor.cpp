#include "wahwah_editor.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "plugin_module.h"
#include "preset_capture.h"
#include "resources/resource_ids.h"
#include "win32_preset_services.h"

namespace {

const char* const kWindowClass = "kvWahwahWindowClass";
constexpr UINT_PTR kMeterTimer = 1;
constexpr UINT kMeterInterval = 75;

// Focus frame insets (left, top, right, bottom) of the setup button and its menu arrow, which
// sit side by side.
constexpr int kSetupInsets[4] = {0, 0, 1, 0};
constexpr int kArrowInsets[4] = {-2, 0, 0, 0};

// Classes and resources belong to the plug-in's own module. The host's executable, which a null
// module handle would mean, has neither.
HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(pluginModuleHandle()); }

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* editor = reinterpret_cast<WahwahEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // The pointer is null while CreateWindowExA is still running and again after WM_NCDESTROY.
  // Messages in those two phases get the default handling.
  if (!editor) return DefWindowProcA(window, message, wParam, lParam);
  return editor->handleMessage(message, wParam, lParam);
}

// The result is not checked here: if registration fails, CreateWindowExA fails too and open() is
// left without a window.
void registerWindowClass() {
  WNDCLASSA wc = {};
  wc.style = 0;
  wc.lpfnWndProc = editorWindowProc;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Paints the window only until the editor is attached; from then on handleMessage answers
  // WM_ERASEBKGND itself and the brush is not used.
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
}

const char* classNameOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
      return PUSHBTN_CLASSNAME;
    case ControlKind::Slider:
      return SLIDER_CLASSNAME;
    case ControlKind::Edit:
      return VALEDIT_CLASSNAME;
    case ControlKind::Meter:
      return METER_CLASSNAME;
    // The clip lamps use the system's own static control, which can show a bitmap through
    // STM_SETIMAGE.
    case ControlKind::ClipLamp:
      return "STATIC";
    case ControlKind::StaticText:
      return STATICTEXT_CLASSNAME;
  }
  return "STATIC";
}

// Looks the id up in the layout table. An id that is not in the table counts as no value box, so
// its change notification is ignored.
bool isValueBox(int id) {
  for (const ControlPlace& p : kControlPlaces)
    if (p.id == id) return p.kind == ControlKind::Edit;
  return false;
}

LPARAM imageParam(const RawImage* image) { return reinterpret_cast<LPARAM>(image); }
WPARAM imageWParam(const RawImage* image) { return reinterpret_cast<WPARAM>(image); }

// The preset library's registry reader: one set of rules for what a stored path may be.
class Win32Registry final : public RegistryReader {
 public:
  bool readString(const char* keyPath, const char* valueName, char* out, size_t size) override {
    return presets::win32PresetServices().environment->readRegistryString(keyPath, valueName, out,
                                                                          size);
  }
};

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
constexpr UINT kHhDisplayTopic = 0;

// The system's HTML Help component, loaded on first use and kept: a help window may outlive the
// editor window that opened it.
HtmlHelpProc htmlHelp() {
  static HtmlHelpProc proc = nullptr;
  // Remembers the attempt, not its success: after a failed load later calls return null at once
  // and do not search for the component again.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (HMODULE module = LoadLibraryA("hhctrl.ocx"))
      proc = reinterpret_cast<HtmlHelpProc>(
          reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")));
  }
  return proc;
}

}  // namespace

// Goes up in open() and down in close(), at most once per editor in each direction because
// countedOpen guards both places.
int WahwahEditor::openEditorCount = 0;

WahwahEditor::WahwahEditor(EffectState& effectState, EditorIdle idle)
    : WahwahEditorCore(effectState), idleOnTimer(idle == EditorIdle::OnTimer) {}

WahwahEditor::~WahwahEditor() {
  // A host that skips effEditClose (its window may already be gone, and ours with it) still
  // gets the window closed and the editor's share of the window classes given back.
  close();
}

// An id outside the raw image range yields null, which also keeps the index inside the array. For
// the first id the index is 0.
const RawImage* WahwahEditor::image(int id) const {
  if (id < IDR_FIRST_RAW_IMAGE || id > IDR_LAST_RAW_IMAGE) return nullptr;
  return images[id - IDR_FIRST_RAW_IMAGE];
}

HBITMAP WahwahEditor::lampBitmap(ClipLamp lamp) const {
  switch (lamp) {
    case ClipLamp::Off:
      return clipOffBitmap;
    case ClipLamp::Held:
      return clipHeldBitmap;
    case ClipLamp::Lit:
      return clipLitBitmap;
  }
  return clipOffBitmap;
}

bool WahwahEditor::open(void* parentWindow) {
  if (window) return true;  // already open: one window per editor
  // Each editor counts once until its close: a host that destroyed its window (and ours with
  // it) may open again without an effEditClose in between.
  if (!countedOpen) {
    countedOpen = true;
    if (++openEditorCount == 1) {
      InitCommonControls();
      registerWindowClass();
      RegisterControlClasses();
    }
  }
  HINSTANCE instance = moduleInstance();
  // Created hidden and shown once complete: in a host window already on screen, a visible
  // window gets its first erase at creation, before the skin is loaded, and then stays bare
  // until something else repaints it.
  window = CreateWindowExA(0, kWindowClass, "Window", WS_CHILD, 0, 0, kEditorWidth, kEditorHeight,
                           static_cast<HWND>(parentWindow), nullptr, instance, nullptr);
  if (!window) {
    // Nothing to show; the count stays balanced by close().
    return true;
  }
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  skinBitmap = LoadSkinBitmap(instance, IDB_SKIN, &skinPalette);
  for (int id = IDR_FIRST_RAW_IMAGE; id <= IDR_LAST_RAW_IMAGE; ++id)
    images[id - IDR_FIRST_RAW_IMAGE] = FindRawImage(instance, id);
  textFont = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  textFontOwned = textFont != nullptr;
  if (!textFont) textFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (MeasuredText& m : measuredTexts) m.width = -1;

  for (const ControlPlace& place : kControlPlaces) createControl(place);

  clipOffBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_CLIP_OFF));
  clipHeldBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_CLIP_HELD));
  clipLitBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_CLIP_LIT));
  // A reopened window shows the lamps as they were last drawn, not dark.
  SendMessageA(control(kIdClipL), STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(
                   lampBitmap(lampFor(state.clipShownL.load(std::memory_order_relaxed)))));
  SendMessageA(control(kIdClipR), STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(
                   lampBitmap(lampFor(state.clipShownR.load(std::memory_order_relaxed)))));

  // Without its life record the window offers no menus or dialogs, so none can outlive it.
  life = WindowLife::create();
  if (life) life->presets = presetLibrary = EditorPresets::open(instance, window);
  if (presetLibrary)
    presetLibrary->restoreCurrentPreset(savedPresetId, savedPresetBank, savedPresetName);

  for (const SliderSetup& s : kSliderSetups)
    SendMessageA(control(s.id), SLIDER_SETRANGE, static_cast<WPARAM>(s.minimum),
                 static_cast<LPARAM>(s.maximum));
  refreshControls(0);
  SetTimer(window, kMeterTimer, kMeterInterval, nullptr);
  // Set before the window shows: showing it may erase it at once, and that erase is the first.
  eraseCheckPending = true;
  ShowWindow(window, SW_SHOWNA);
  return true;
}

void WahwahEditor::createControl(const ControlPlace& place) {
  const bool isLamp = place.kind == ControlKind::ClipLamp;
  const bool takesSkin = place.kind != ControlKind::Meter && !isLamp;
  DWORD style = WS_CHILD | WS_VISIBLE | styleOfControl(place.id);
  if (place.tabStop) style |= WS_TABSTOP;
  if (isLamp) style |= SS_BITMAP | SS_NOTIFY;
  const char* text = place.kind == ControlKind::StaticText ? kInitialPeakText : nullptr;
  HWND h =
      CreateWindowExA(0, classNameOf(place.kind), text, style, place.x, place.y, place.width,
                      place.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                      moduleInstance(), takesSkin ? skinBitmap : nullptr);
  if (!h) return;
  switch (place.kind) {
    case ControlKind::PushButton: {
      SendMessageA(h, PUSHBTN_SETFACES, imageWParam(image(place.image1)),
                   imageParam(image(place.image2)));
      if (place.id == kIdBypass) SendMessageA(h, PUSHBTN_SETCHECK, state.isBypassed() ? 1 : 0, 0);
      if (place.id == kIdSetup)
        SendMessageA(h, PUSHBTN_SETFOCUSINSETS, reinterpret_cast<WPARAM>(kSetupInsets), 0);
      if (place.id == kIdSetupMenu)
        SendMessageA(h, PUSHBTN_SETFOCUSINSETS, reinterpret_cast<WPARAM>(kArrowInsets), 0);
      if (place.id == kIdSetup) {
        showSetupLabel();
      } else {
        for (const ControlLabel& l : kButtonLabels)
          if (l.id == place.id) SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(l.text));
      }
      break;
    }
    case ControlKind::Edit:
      SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(textFont), 0);
      SendMessageA(h, VALEDIT_SETFACE, imageWParam(image(place.image1)), 0);
      break;
    case ControlKind::Slider: {
      const SliderSetup* s = sliderSetupOf(place.id);
      if (s) {
        SendMessageA(h, SLIDER_SETTICKS, static_cast<WPARAM>(s->ticks), 0);
        SendMessageA(h, SLIDER_SETPAGE, static_cast<WPARAM>(s->ticks), 0);
        if (s->accel) SendMessageA(h, SLIDER_SETACCEL, 1, 0);
      }
      SendMessageA(h, SLIDER_SETTHUMB, imageWParam(image(place.image1)), 0);
      if (styleOfControl(place.id) & SLIDER_VERTICAL) {
        SendMessageA(h, SLIDER_SETTHUMBLEN, 13, 0);
        SendMessageA(h, SLIDER_SETTRACK, 0, 0);
      }
      break;
    }
    case ControlKind::Meter:
      SendMessageA(h, METER_SETIMAGES, imageWParam(image(place.image1)),
                   imageParam(image(place.image2)));
      for (const MeterRange& r : kMeterRanges)
        if (r.id == place.id)
          SendMessageA(h, METER_SETRANGE, static_cast<WPARAM>(r.minimum),
                       static_cast<LPARAM>(r.maximum));
      break;
    case ControlKind::StaticText:
      SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(textFont), 0);
      break;
    case ControlKind::ClipLamp:
      break;
  }
}

void WahwahEditor::close() {
  if (window) DestroyWindow(window);
  window = nullptr;
  // A close that matches no open (hosts send them) must not take the classes away from another
  // instance's open editor.
  if (!countedOpen) return;
  countedOpen = false;
  if (--openEditorCount == 0) {
    UnregisterClassA(kWindowClass, moduleInstance());
    UnregisterControlClasses();
  }
}

bool WahwahEditor::currentPreset(std::string& bank, std::string& name) const {
  if (presetLibrary) {
    presetLibrary->currentPresetName(bank, name);
    return !name.empty();
  }
  bank = savedPresetBank;
  name = savedPresetName;
  return savedPresetId != -1;
}

void WahwahEditor::markPreset(const std::string& bank, const std::string& name) {
  // Found again by bank and name when the window opens: any identifier but "none" will do.
  savedPresetId = name.empty() ? -1 : 0;
  savedPresetBank = bank;
  savedPresetName = name;
  if (presetLibrary) presetLibrary->restoreCurrentPreset(savedPresetId, bank, name);
}

void WahwahEditor::onDestroy() {
  endOpenGestures();
  KillTimer(window, kMeterTimer);
  if (textFont && textFontOwned) DeleteObject(textFont);
  textFont = nullptr;
  HGDIOBJ owned[] = {skinBitmap, skinPalette, clipOffBitmap, clipHeldBitmap, clipLitBitmap};
  for (HGDIOBJ object : owned)
    if (object) DeleteObject(object);
  skinBitmap = nullptr;
  skinPalette = nullptr;
  clipOffBitmap = clipHeldBitmap = clipLitBitmap = nullptr;
  if (presetLibrary) {
    savedPresetId = presetLibrary->currentPresetId();
    presetLibrary->currentPresetName(savedPresetBank, savedPresetName);
    presetLibrary = nullptr;
  }
  // A menu or dialog of this window may still be up, deeper in this thread's stack: it ends
  // now, and the library it works on goes when it has returned.
  if (life) {
    life->end();
    life->release();
    life = nullptr;
  }
}

bool WahwahEditor::onEraseBackground(HDC dc) {
  if (eraseCheckPending) {
    eraseCheckPending = false;
    HWND ancestor = GetParent(window);
    for (int level = 0; level < 3 && ancestor; ++level, ancestor = GetParent(ancestor)) {
      if (GetWindowLongA(ancestor, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) {
        InvalidateRect(window, nullptr, FALSE);
        break;
      }
    }
  }
  // Without the skin the class's grey is the background; the window only claims an erase it
  // drew.
  if (!skinBitmap) return false;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return false;
  HGDIOBJ previous = SelectObject(memory, skinBitmap);
  BitBlt(dc, 0, 0, kEditorWidth, kSkinHeight, memory, 0, 0, SRCCOPY);
  // The two rows below the skin continue its last row.
  for (int y = kSkinHeight; y < kEditorHeight; ++y)
    BitBlt(dc, 0, y, kEditorWidth, 1, memory, 0, kSkinHeight - 1, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  return true;
}

LRESULT WahwahEditor::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND self = window;
  switch (message) {
    case WM_DESTROY:
      onDestroy();
      break;
    case WM_NCDESTROY:
      // The host may destroy its own window, and ours with it, before effEditClose.
      SetWindowLongPtrA(self, GWLP_USERDATA, 0);
      window = nullptr;
      return DefWindowProcA(self, message, wParam, lParam);
    case WM_ERASEBKGND:
      if (onEraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
      break;
    case WM_TIMER:
      if (wParam == kMeterTimer) {
        timerTick();
        if (idleOnTimer) WahwahEditorCore::idle();
      }
      break;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      break;
    case WM_LBUTTONDOWN:
      CloseInPlaceEditor();
      break;
    case SLIDER_VALUECHANGED:
      onSliderMoved(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)),
                    static_cast<int>(static_cast<intptr_t>(wParam)));
      return 1;
    case SLIDER_CHANGEDONE:
      onSliderChangeDone();
      break;
    case SLIDER_DBLCLK:
      onSliderDoubleClicked(static_cast<int>(wParam));
      return 1;
    case VALEDIT_STEP:
      onBoxStep(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), static_cast<int16_t>(HIWORD(wParam)));
      return 1;
    case presets::PRESET_CAPTURE:
      answerPresetCapture(reinterpret_cast<char**>(wParam));
      break;
    default:
      break;
  }
  return DefWindowProcA(self, message, wParam, lParam);
}

void WahwahEditor::answerPresetCapture(char** slot) const {
  if (!slot) return;
  char text[200];
  captureDataString(text, sizeof text);
  const size_t size = std::strlen(text) + 1;
  // Freed by the receiver with LocalFree: it need not share this module's allocator.
  auto* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, size));
  if (!copy) return;
  std::memcpy(copy, text, size);
  *slot = copy;
}

// Control ids with an action of their own return from the switch. The rest continue to the value
// box test at the end.
void WahwahEditor::onCommand(int id, int code, HWND from) {
  (void)from;
  switch (id) {
    case kIdMode:
      if (code == PUSHBTN_CLICKED) onModeClicked();
      return;
    case kIdBypass:
      if (code == PUSHBTN_CLICKED) toggleBypass();
      return;
    case kIdUndo:
      if (code == PUSHBTN_CLICKED) undo();
      return;
    case kIdSetup:
      if (code == PUSHBTN_CLICKED) switchSetup();
      return;
    case kIdSetupMenu:
      // The two menu buttons act on the press, while the others wait for the completed click.
      if (code == PUSHBTN_PRESSED) showSetupMenu();
      return;
    case kIdReset:
      if (code == PUSHBTN_CLICKED) reset();
      return;
    case kIdPresets:
      if (code == PUSHBTN_PRESSED) showPresetsMenu();
      return;
    case kIdHelp:
      if (code == PUSHBTN_CLICKED) openHelp();
      return;
    case kIdPeakDisplay:
      clearPeaks();
      return;
    case kIdClipL:
    case kIdClipR:
      clearClips();
      return;
    default:
      break;
  }
  // Only boxes marked as Edit in the layout table count as typed input. The buffer takes 19
  // characters and a terminator, and longer text is cut.
  if (code == static_cast<int>(VALEDIT_EN_CHANGE) && isValueBox(id)) {
    char text[20] = {0};
    GetWindowTextA(control(id), text, sizeof text);
    onValueTyped(id, text);
  }
}

void WahwahEditor::showSetupMenu() {
  HMENU menu = life ? CreatePopupMenu() : nullptr;
  if (menu) {
    ModalExchange exchange(*life);
    const SetupMenu items = setupMenuFor(state.currentSetup.load(std::memory_order_relaxed));
    for (const SetupMenuItem& item : items.items) {
      if (item.text)
        AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(item.command), item.text);
      else
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    CheckMenuRadioItem(menu, 0, 2,
                       static_cast<UINT>(state.currentSetup.load(std::memory_order_relaxed)),
                       MF_BYPOSITION);
    RECT button = {};
    GetWindowRect(control(kIdSetup), &button);
    presets::ModalCall call;
    const int command = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD, button.left + 1,
                                                        button.bottom - 1, 0, window, nullptr));
    DestroyMenu(menu);
    // Closed meanwhile: the editor may be deleted, and the button is gone with the window.
    if (!exchange.alive()) return;
    applySetupMenuCommand(command);
  }
  SendMessageA(control(kIdSetupMenu), PUSHBTN_CANCELPRESS, 0, 0);
}

void WahwahEditor::showPresetsMenu() {
  // Without a library there is no menu.
  if (presetLibrary && life) {
    // Kept by the exchange: the window, and this editor, may be gone before the menu returns.
    ModalExchange exchange(*life);
    RECT button = {};
    GetWindowRect(control(kIdPresets), &button);
    presetLibrary->runMenu(window, button, *this, exchange);
    // A closed window took the button with it.
    if (!exchange.alive()) return;
  }
  SendMessageA(control(kIdPresets), PUSHBTN_CANCELPRESS, 0, 0);
}

void WahwahEditor::openHelp() {
  Win32Registry registry;
  char library[kPathRoom];
  const DWORD length =
      GetModuleFileNameA(moduleInstance(), library, static_cast<DWORD>(sizeof library));
  const bool libraryKnown = length > 0 && length < sizeof library;
  char path[kPathRoom];
  helpFilePath(registry, editorClassIdKey(), libraryKnown ? library : nullptr, path, sizeof path);
  HtmlHelpProc proc = htmlHelp();
  HWND help = proc ? proc(window, path, kHhDisplayTopic, 0) : nullptr;
  if (!help) {
    char text[kPathRoom + 64];
    std::snprintf(text, sizeof text, "Unable to open the Palvero:kv Wahwah help file:\n%s", path);
    showMessage(text, "Error", MB_ICONWARNING | MB_OK);
  }
}

void WahwahEditor::showMessage(const char* text, const char* caption, UINT style) {
  if (!life) {
    MessageBoxA(window, text, caption, style);
    return;
  }
  // Ended with the window if the host closes it meanwhile.
  ModalExchange exchange(*life);
  presets::ModalCall call;
  MessageBoxA(window, text, caption, style);
}

void WahwahEditor::showSliderValue(int id, int value) {
  SendMessageA(control(id), SLIDER_SETVALUE, static_cast<WPARAM>(value), 1);
}

void WahwahEditor::showText(int id, const char* text) {
  HWND h = control(id);
  // The peak display is set on every meter tick and mostly keeps its text; setting it again
  // would only repaint the same pixels.
  if (id == kIdPeakDisplay && h) {
    char shown[64];
    const int length = GetWindowTextA(h, shown, sizeof shown);
    if (length < static_cast<int>(sizeof shown) - 1 && std::strcmp(shown, text) == 0) return;
  }
  SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void WahwahEditor::showEnabled(int id, bool enabled) {
  HWND h = control(id);
  // InvalidateRect with a null handle would repaint every window on the screen, so a missing
  // control has to stop here.
  if (!h) return;
  EnableWindow(h, enabled ? TRUE : FALSE);
  InvalidateRect(h, nullptr, FALSE);
  // Paints at once instead of waiting for the queue to run empty.
  UpdateWindow(h);
}

void WahwahEditor::showChecked(int id, bool checked) {
  SendMessageA(control(id), PUSHBTN_SETCHECK, checked ? 1 : 0, 0);
}

void WahwahEditor::showMeterLevel(int id, int level) {
  SendMessageA(control(id), METER_SETLEVEL, static_cast<WPARAM>(level), 0);
}

void WahwahEditor::showClipLamp(int id, ClipLamp lamp) {
  HWND h = control(id);
  HBITMAP bitmap = lampBitmap(lamp);
  // The hold counts down through several ticks that all show the lit lamp; the static control
  // would lay itself out and repaint for the same bitmap.
  if (h && reinterpret_cast<HBITMAP>(SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0)) == bitmap)
    return;
  SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

int WahwahEditor::peakTextWidth(const char* text) {
  // The peak texts repeat from tick to tick, and the font is the editor's for its lifetime.
  for (const MeasuredText& m : measuredTexts)
    if (m.width >= 0 && std::strcmp(m.text, text) == 0) return m.width;
  const int width = measureText(text);
  if (width > 0 && std::strlen(text) < sizeof measuredTexts[0].text) {
    MeasuredText& slot = measuredTexts[nextMeasuredText];
    nextMeasuredText = (nextMeasuredText + 1) % kMeasuredTexts;
    std::strcpy(slot.text, text);
    slot.width = width;
  }
  return width;
}

int WahwahEditor::measureText(const char* text) {
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HGDIOBJ previous = SelectObject(dc, textFont);
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return static_cast<int>(size.cx);
}

void WahwahEditor::moveFocusOffBypass() {
  // Focus held by another control is left alone.
  if (GetFocus() == control(kIdBypass)) SetFocus(control(kIdWahSlider));
}

EditorView* createEditorView(EffectState& state, EditorIdle idle) {
  return new (std::nothrow) WahwahEditor(state, idle);
}
