// preset-screenshots DIR [DLL]: opens the plug-in's editor over a small example library and
// saves what the user sees of the presets menu and of the preset manager as DIR/presets-menu.bmp
// and DIR/preset-manager.bmp. The example library lives in a temporary folder that the
// registry names as the plug-in's folder while the program runs.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "class_id.h"
#include "controls/dib.h"
#include "editor_host.h"
#include "modal_ui.h"
#include "vst_host.h"

namespace {

// Writes this example library to a temporary folder, points the registry at it, opens the editor
// and saves two pictures while scripted answers work the menu and the manager. shoot() runs the
// sequence; setPluginPath() names the folder before the plug-in is loaded and removes the name at
// the end. captureWindow() copies one window, and captureWithMenu() combines two such copies. The
// presets cover two banks and one preset without a bank.
const char* const kExample =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID
    "\r\nDefaultPreset=1\r\n"
    "[Preset1]\r\nVersion=3\r\nName=Slow Sweep\r\nBank=Funk\r\n"
    "Data=1,50,784,74,-11,2020,25,-20,80,200,300,-200,120,100\r\n"
    "[Preset2]\r\nVersion=3\r\nName=Quack\r\nBank=Funk\r\n"
    "Data=2,50,600,90,0,2400,40,0,120,20,250,-250,120,100\r\n"
    "[Preset3]\r\nVersion=3\r\nName=Talk Box\r\nBank=Voices\r\n"
    "Data=0,65,500,120,30,1800,60,20,120,200,300,-200,120,100\r\n"
    "[Preset4]\r\nVersion=3\r\nName=Clean Sweep\r\nBank=\r\n"
    "Data=1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,60\r\n";

// What `window` shows, frame and caption included, read from its own surface (the screen may
// not have been updated yet).
testhost::Capture captureWindow(HWND window) {
  testhost::Capture out;
  RECT r = {};
  if (!GetWindowRect(window, &r)) return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  if (out.width <= 0 || out.height <= 0) return out;
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, out.width, out.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, out.width, out.height, source, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info = TopDownDibInfo(out.width, out.height);
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(out.height), out.pixels.data(), &info,
            DIB_RGB_COLORS);
  for (uint32_t& p : out.pixels) p &= 0x00FFFFFFu;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return out;
}

// The host's window with the open menu over it, in one picture on a white ground.
testhost::Capture captureWithMenu(HWND frame, HWND menu) {
  RECT a = {}, b = {}, both = {};
  GetWindowRect(frame, &a);
  GetWindowRect(menu, &b);
  // The smallest rectangle around both. A frame from (100,100) to (500,400) and a menu from
  // (90,150) to (250,450) give 410 by 350 from (90,100), and the frame is pasted at x = 10, y = 0.
  UnionRect(&both, &a, &b);
  testhost::Capture out;
  out.width = both.right - both.left;
  out.height = both.bottom - both.top;
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0xFFFFFFu);
  auto paste = [&](const testhost::Capture& part, const RECT& at) {
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x) {
        int tx = at.left - both.left + x;
        int ty = at.top - both.top + y;
        // captureWindow measures the window again, so a size that changed meanwhile must not write
        // outside the picture.
        if (tx >= 0 && ty >= 0 && tx < out.width && ty < out.height) {
          out.pixels[static_cast<size_t>(ty) * static_cast<size_t>(out.width) +
                     static_cast<size_t>(tx)] = part.at(x, y);
        }
      }
    }
  };
  // The menu is pasted second so that it covers the frame.
  paste(captureWindow(frame), a);
  paste(captureWindow(menu), b);
  return out;
}

// An empty folder deletes the value; any other text is stored with its NUL. The key is created if
// it is absent.
bool setPluginPath(const std::string& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, presets::kClassIdKey, 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG result;
  if (folder.empty()) {
    result = RegDeleteValueA(key, "PluginPath");
  } else {
    result =
        RegSetValueExA(key, "PluginPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1));
  }
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

int shoot(const std::string& dir, const std::string& dll) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "wahwah_preset_screenshots";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string file = folder + "\\kvWahwahVST.ini";
  // Binary mode keeps the \r\n pairs as they are, and the temporary stream closes the file at the
  // end of the statement, before the plug-in reads it.
  std::ofstream(file, std::ios::binary) << kExample;
  if (!setPluginPath(folder)) {
    std::fprintf(stderr, "preset-screenshots: cannot name the example folder in the registry\n");
    return 1;
  }
  // Stays 1 unless both pictures are saved, so each early way out counts as a failure.
  int status = 1;
  {
    // The inner block destroys editor, host and library, in that order, before the file and the
    // registry value are removed.
    testhost::PluginLibrary library;
    if (!library.load(dll)) {
      std::fprintf(stderr, "preset-screenshots: %s\n", library.error().c_str());
    } else {
      testhost::HostedEffect host(library);
      testhost::EditorHost editor(host);
      // The comma expression runs startUp() only when there is an effect, and before the editor
      // opens.
      if (host.effect() && (host.startUp(), editor.open())) {
        editor.pumpFor(300);
        HWND button = editor.control(10115);
        bool menuSaved = false;
        bool managerSaved = false;
        testhost::ModalUi ui;
        // The picture is taken from the callback, while the menu is still open on the screen.
        ui.menu({"Preset Manager..."}, [&](HWND menu) {
          menuSaved =
              testhost::saveBmp(captureWithMenu(editor.frame(), menu), dir + "\\presets-menu.bmp");
        });
        // Selecting and photographing are separate steps on the same manager, so the picture
        // follows the changed selection.
        ui.dialog([&](HWND manager) {
          HWND tree = GetDlgItem(manager, 1510);
          TreeView_Expand(tree, testhost::findTreeItem(tree, {"Voices"}), TVE_EXPAND);
          TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Funk", "Quack"}));
        });
        ui.dialog([&](HWND manager) {
          managerSaved = testhost::saveBmp(captureWindow(manager), dir + "\\preset-manager.bmp");
          testhost::pressButton(manager, 1514);
        });
        testhost::activate(editor.frame());
        // The click is sent, not posted, and the menu and manager run their modal loops inside it.
        // All answers must therefore be queued before this point.
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        ui.waitDone(3000);
        // A script step that failed spoils the run even if both files were written.
        status = menuSaved && managerSaved && ui.failures.empty() ? 0 : 1;
        if (status != 0) std::fprintf(stderr, "preset-screenshots: %s", ui.report().c_str());
      } else {
        std::fprintf(stderr, "preset-screenshots: the editor did not open\n");
      }
    }
  }
  setPluginPath("");
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
  return status;
}

}  // namespace

// Exit codes: 0 when both pictures are saved, 1 when something failed on the way, 2 for a missing
// folder argument.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preset-screenshots DIR [DLL]\n");
    return 2;
  }
  return shoot(argv[1], argc > 2 ? argv[2] : testhost::pluginBesideProgram());
}
