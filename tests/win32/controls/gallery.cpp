// Renders every control of the toolkit in every state on the real skin, in the editor's layout,
// and saves the panels side by side as a bitmap file: controls_gallery <output.bmp>.
#include <cstdio>
#include <functional>
#include <vector>

#include "controls/toolkit.h"
#include "editor/editor_layout.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kCaption = 22;
constexpr int kColumns = 2;

// panelProc paints it and buildPanel hands it to each control as creation parameter, so main loads
// it before the first panel and deletes it after the last window is gone.
HBITMAP gSkin = nullptr;

LRESULT CALLBACK panelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT all{0, 0, kEditorWidth, kEditorHeight};
      // Black goes down first because the skin is copied only kSkinHeight rows deep; rows below
      // that would otherwise keep old pixels.
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, gSkin);
      BitBlt(dc, 0, 0, kEditorWidth, kSkinHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      EndPaint(w, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(w, m, wp, lp);
  }
}

// A slider's starting state together with the text of its value box. Number and text are separate
// entries and must be kept in step by hand: 10022 and 10016 count in tenths, so -240 goes with
// "-24.0", while 10002 shows its 50 unchanged.
struct SliderSetup {
  int id, ticks, minimum, maximum, value;
  const char* text;  // the value box beside it
  int boxId;
};

const SliderSetup kSliders[] = {
    {10002, 10, 0, 100, 50, "50", 10001},         {10012, 20, 40, 240, 120, "120", 10011},
    {10014, 50, 1, 1000, 120, "120", 10013},      {10020, 100, 1, 2000, 600, "600", 10019},
    {10008, 500, 200, 4000, 2600, "2600", 10007}, {10004, 500, 200, 4000, 700, "700", 10003},
    {10028, 10, 0, 100, 100, "100", 10027},       {10022, 30, -300, 120, 0, "0.0", 10021},
    {10016, 60, -600, 0, -240, "-24.0", 10015},
};

const struct {
  int id;
  const char* text;
} kBoxTexts[] = {{10009, "4.0"}, {10010, "12.0"}, {10005, "1.5"}, {10006, "-6.0"}};

const char* buttonLabel(int id) {
  switch (id) {
    case 10110:
      return "Bypass";
    case 10111:
      return "Undo";
    case 10112:
      return "Setup A";
    case 10114:
      return "Reset";
    case 10115:
      return "Presets";
    case 10116:
      return "?";
    case 10000:
      return "Manual";
    default:
      return "";
  }
}

DWORD buttonStyle(int id) {
  if (id == 10113 || id == 10115) return PUSHBTN_MENUARROW;
  if (id == 10000) return PUSHBTN_CYCLEMARK;
  return 0;
}

// Null stands for no image, either because the place has image id 0 or because the shot asks for
// none. The last shot passes false, so its buttons, sliders, boxes and meters all get null.
const RawImage* image(int id, bool withImages) {
  return (withImages && id != 0) ? FindRawImage(GetModuleHandleA(nullptr), id) : nullptr;
}

// Makes one child per entry of kControlPlaces in two steps: the first switch picks the class and
// style that CreateWindowExA needs, the second sends the messages that need the finished window.
// The caller destroys the panel, which takes the children with it, and must keep textFont and
// gSkin alive until then.
HWND buildPanel(HWND host, bool withImages, HFONT textFont) {
  HWND panel = CreateWindowExA(0, "kvGalleryPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                               0, kEditorWidth, kEditorHeight, host, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  for (const ControlPlace& p : kControlPlaces) {
    const char* cls = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE | (p.tabStop ? WS_TABSTOP : 0);
    switch (p.kind) {
      case ControlKind::PushButton:
        cls = PUSHBTN_CLASSNAME;
        style |= buttonStyle(p.id);
        break;
      case ControlKind::Slider:
        cls = SLIDER_CLASSNAME;
        style |= p.id == 10016 ? SLIDER_VERTICAL : 0;
        break;
      case ControlKind::Edit:
        cls = VALEDIT_CLASSNAME;
        style |= VALEDIT_RIGHTALIGN;
        break;
      case ControlKind::Meter:
        cls = METER_CLASSNAME;
        style |= p.id == 10023 ? (METER_MARKER | 0x20) : (METER_VERTICAL | METER_BALLISTICS);
        break;
      case ControlKind::ClipLamp:
        cls = NOHITIMAGE_CLASSNAME;
        break;
      case ControlKind::StaticText:
        cls = STATICTEXT_CLASSNAME;
        break;
    }
    // For a child window the menu argument carries the control id, which is how child finds it
    // later. Only the static text gets its words here; buttons and boxes get theirs by
    // SetWindowTextA below.
    HWND c = CreateWindowExA(0, cls, p.kind == ControlKind::StaticText ? "-Inf  -Inf" : "", style,
                             p.x, p.y, p.width, p.height, panel,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)),
                             GetModuleHandleA(nullptr), gSkin);
    switch (p.kind) {
      case ControlKind::PushButton: {
        SendMessageA(c, PUSHBTN_SETFACES, reinterpret_cast<WPARAM>(image(p.image1, withImages)),
                     reinterpret_cast<LPARAM>(image(p.image2, withImages)));
        // Only pointers travel in the messages, so the arrays are static and stay valid after this
        // block ends.
        static const int setupInsets[4] = {0, 0, 1, 0}, menuInsets[4] = {-2, 0, 0, 0};
        if (p.id == 10112)
          SendMessageA(c, PUSHBTN_SETFOCUSINSETS, reinterpret_cast<WPARAM>(setupInsets), 0);
        if (p.id == 10113)
          SendMessageA(c, PUSHBTN_SETFOCUSINSETS, reinterpret_cast<WPARAM>(menuInsets), 0);
        SetWindowTextA(c, buttonLabel(p.id));
        break;
      }
      case ControlKind::Slider:
        for (const auto& s : kSliders) {
          if (s.id != p.id) continue;
          SendMessageA(c, SLIDER_SETTICKS, static_cast<WPARAM>(s.ticks), 0);
          SendMessageA(c, SLIDER_SETPAGE, static_cast<WPARAM>(s.ticks), 0);
          SendMessageA(c, SLIDER_SETTHUMB, reinterpret_cast<WPARAM>(image(p.image1, withImages)),
                       0);
          if (p.id == 10016) {
            SendMessageA(c, SLIDER_SETTHUMBLEN, 13, 0);
            SendMessageA(c, SLIDER_SETTRACK, 0, 0);
          }
          // The range goes before the value, so that a value such as -240 arrives when -600 to 0
          // is already set.
          SendMessageA(c, SLIDER_SETRANGE, static_cast<WPARAM>(s.minimum),
                       static_cast<LPARAM>(s.maximum));
          SendMessageA(c, SLIDER_SETVALUE, static_cast<WPARAM>(s.value), 1);
        }
        break;
      case ControlKind::Edit:
        SendMessageA(c, VALEDIT_SETFACE, reinterpret_cast<WPARAM>(image(p.image1, withImages)), 0);
        for (const auto& s : kSliders) {
          if (s.boxId == p.id) SetWindowTextA(c, s.text);
        }
        for (const auto& b : kBoxTexts) {
          if (b.id == p.id) SetWindowTextA(c, b.text);
        }
        break;
      case ControlKind::Meter:
        SendMessageA(c, METER_SETIMAGES, reinterpret_cast<WPARAM>(image(p.image1, withImages)),
                     reinterpret_cast<LPARAM>(image(p.image2, withImages)));
        if (p.id == 10023) {
          SendMessageA(c, METER_SETRANGE, 0, 1000);
          SendMessageA(c, METER_SETLEVEL, 420, 0);
        } else {
          // Negative limits and levels pass through the unsigned WPARAM and show their sign again
          // only when cast back to int. With -600 to 0, -150 lies three quarters of the way up and
          // -210 at 65 percent.
          SendMessageA(c, METER_SETRANGE, static_cast<WPARAM>(-600), 0);
          SendMessageA(c, METER_SETLEVEL, static_cast<WPARAM>(p.id == 10024 ? -150 : -210), 0);
        }
        break;
      case ControlKind::ClipLamp:
        SendMessageA(c, IMAGE_SETBITMAP, IDB_CLIP_OFF, 0);
        break;
      case ControlKind::StaticText:
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(textFont), 0);
        break;
    }
  }
  return panel;
}

// Empties the message queue five times with 5 ms pauses, so that messages which arrive during a
// pause, such as timer ticks, are handled in the next round.
void pump() {
  for (int i = 0; i < 5; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

HWND child(HWND panel, int id) { return GetDlgItem(panel, id); }

// Sends the press without a matching release, which leaves the control held down for the picture;
// main drops any mouse capture left over after the copy.
void press(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

// setup runs on the finished panel, after focus went to the panel itself and before the final
// redraw, so it only has to change what differs from the idle state.
struct Shot {
  const char* caption;
  bool withImages;
  std::function<void(HWND)> setup;
};

// Reads the bitmap as 24-bit rows and writes file header, info header and pixels in that order.
// Returns false when the read, the open, a write or the close fails; a file already begun stays on
// disk.
bool saveBitmap(const char* path, HDC dc, HBITMAP bitmap, int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as files keep it
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  // Rows of a DIB are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) &
  // ~3 gives 16.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), bits.data(), &bi, DIB_RGB_COLORS) == 0)
    return false;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // At 24 bits no colour table follows the headers, so the pixels start right after them, at 14 +
  // 40 = 54.
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(bits.size());
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(&fh, sizeof(fh), 1, f) == 1 &&
            std::fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f) == 1 &&
            std::fwrite(bits.data(), 1, bits.size(), f) == bits.size();
  // fclose stands on the left so that it runs even after a failed write, and its own failure
  // counts because buffered data may be written only now.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "controls-gallery.bmp";
  HINSTANCE self = GetModuleHandleA(nullptr);
  gSkin = LoadSkinBitmap(self, IDB_SKIN, nullptr);
  if (gSkin == nullptr) {
    std::fprintf(stderr, "no skin resource\n");
    return 1;
  }
  RegisterControlClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = panelProc;
  wc.hInstance = self;
  wc.lpszClassName = "kvGalleryPanel";
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "gallery", WS_POPUP | WS_VISIBLE, 0, 0,
                              kEditorWidth, kEditorHeight, nullptr, nullptr, self, nullptr);
  SetForegroundWindow(host);
  HFONT textFont = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");

  const std::vector<Shot> shots = {
      {"Idle: enabled, with levels and sweep position", true, [](HWND) {}},
      {"Bypass latched, Undo and setup menu held, peaks", true,
       [](HWND p) {
         SendMessageA(child(p, 10110), PUSHBTN_SETCHECK, 1, 1);
         press(child(p, 10113), 5, 5);
         press(child(p, 10111), 5, 5);
         SetWindowTextA(child(p, 10000), "Auto");
         // A loud burst, then falling levels under held peaks.
         for (int id : {10024, 10025}) {
           SendMessageA(child(p, id), METER_SETLEVEL, static_cast<WPARAM>(id == 10024 ? 0 : -60),
                        0);
           for (int i = 0; i < 8; ++i)
             SendMessageA(child(p, id), METER_SETLEVEL, static_cast<WPARAM>(-9999), 0);
         }
         SendMessageA(child(p, 10023), METER_SETLEVEL, 1000, 0);
         SendMessageA(child(p, 10600), IMAGE_SETBITMAP, IDB_CLIP_LIT, 0);
         SendMessageA(child(p, 10601), IMAGE_SETBITMAP, IDB_CLIP_HELD, 0);
         SetWindowTextA(child(p, 10026), "0.0  -6.0");
       }},
      {"Focus on a push button (Presets)", true, [](HWND p) { SetFocus(child(p, 10115)); }},
      {"Focus on the setup menu button (insets)", true, [](HWND p) { SetFocus(child(p, 10113)); }},
      {"Focus on the Wah slider: highlighted thumb", true,
       [](HWND p) { SetFocus(child(p, 10002)); }},
      {"Dragging the Threshold slider", true,
       [](HWND p) {
         HWND s = child(p, 10016);
         press(s, 9, 100);
       }},
      {"Focus on the Wah value box: red frame", true, [](HWND p) { SetFocus(child(p, 10001)); }},
      {"Typing into the Tempo value box", true,
       [](HWND p) {
         SetFocus(child(p, 10011));
         SendMessageA(child(p, 10011), WM_KEYDOWN, VK_SPACE, 0);
       }},
      {"Disabled controls (Bypass latched)", true,
       [](HWND p) {
         SendMessageA(child(p, 10110), PUSHBTN_SETCHECK, 1, 0);
         for (const ControlPlace& c : kControlPlaces) {
           if (c.kind == ControlKind::PushButton || c.kind == ControlKind::Slider ||
               c.kind == ControlKind::Edit) {
             EnableWindow(child(p, c.id), FALSE);
           }
         }
       }},
      {"Missing images: the fallbacks", false, [](HWND) {}},
  };

  // Rounds up so that a half-filled last row still gets space: 10 shots in 2 columns make (10 + 1)
  // / 2 = 5 rows, and 11 would make 6.
  const int rows = (static_cast<int>(shots.size()) + kColumns - 1) / kColumns;
  const int width = kColumns * kEditorWidth;
  const int height = rows * (kEditorHeight + kCaption);
  HDC screen = GetDC(nullptr);
  HDC sheet = CreateCompatibleDC(screen);
  // Made from the screen context, because a new memory context holds a monochrome bitmap and would
  // give a monochrome sheet.
  HBITMAP sheetBitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldSheet = SelectObject(sheet, sheetBitmap);
  RECT all{0, 0, width, height};
  FillRect(sheet, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT captionFont = CreateFontA(14, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");

  for (std::size_t i = 0; i < shots.size(); ++i) {
    HWND panel = buildPanel(host, shots[i].withImages, textFont);
    // Focus starts on the panel itself, so a control has it only when the shot's setup gives it.
    SetFocus(panel);
    pump();
    shots[i].setup(panel);
    // Paints the panel and its children at once instead of waiting for queued WM_PAINT messages,
    // so the copy below finds them drawn.
    RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
    const int x = static_cast<int>(i % kColumns) * kEditorWidth;
    const int y = static_cast<int>(i / kColumns) * (kEditorHeight + kCaption);
    HDC dc = GetDC(panel);
    BitBlt(sheet, x, y + kCaption, kEditorWidth, kEditorHeight, dc, 0, 0, SRCCOPY);
    ReleaseDC(panel, dc);
    HGDIOBJ oldFont = SelectObject(sheet, captionFont);
    SetBkMode(sheet, TRANSPARENT);
    SetTextColor(sheet, RGB(30, 30, 30));
    TextOutA(sheet, x + 6, y + 4, shots[i].caption, lstrlenA(shots[i].caption));
    SelectObject(sheet, oldFont);
    // Ends what a setup may have left open, a mouse capture or an in-place editor, while the panel
    // still exists, so that neither carries over into the next shot.
    if (GetCapture() != nullptr) ReleaseCapture();
    CloseInPlaceEditor();
    DestroyWindow(panel);
    pump();
  }

  // The result is kept until the end, so that a failed save still releases everything.
  const bool saved = saveBitmap(out, sheet, sheetBitmap, width, height);
  SelectObject(sheet, oldSheet);
  DeleteObject(sheetBitmap);
  DeleteDC(sheet);
  ReleaseDC(nullptr, screen);
  DeleteObject(captionFont);
  DeleteObject(textFont);
  DestroyWindow(host);
  // A window class can be unregistered only once its windows are gone; the loop has already
  // destroyed each panel with its controls.
  UnregisterControlClasses();
  DeleteObject(gSkin);
  if (!saved) {
    std::fprintf(stderr, "could not write %s\n", out);
    return 1;
  }
  return 0;
}
