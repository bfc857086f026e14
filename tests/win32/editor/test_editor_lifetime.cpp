// The editor through the real DLL as careless hosts drive it: closing the editor (and deleting
// the plug-in) from a timer of the host's while a menu or dialog of ours runs its loop, and
// bypassing with crossed buffers. Run with
// Wine's heap checking, so that work on freed memory shows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "class_id.h"
#include "editor_host.h"
#include "editor_tables.h"
#include "modal_ui.h"
#include "preset_file_fixture.h"
#include "vst_host.h"

using testhost::EditorHost;
using testhost::HostedEffect;
using testhost::ModalUi;
using testhost::PluginLibrary;

namespace {

constexpr int kNameField = 1511;
constexpr int kManagerAdd = 1501;
constexpr int kManagerCancel = 1514;
constexpr int kManagerDelete = 1504;
constexpr int kManagerImport = 1500;

using presetfile::readAll;

const char* const kFile =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID
    "\r\nDefaultPreset=1\r\n"
    "[Preset1]\r\nVersion=3\r\nName=Slow\r\nBank=Funk\r\n"
    "Data=0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90\r\n"
    "[Preset2]\r\nVersion=3\r\nName=Fast\r\nBank=\r\n"
    "Data=1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,100\r\n";

bool hasClass(HWND window, const char* name) {
  char text[32] = {};
  return GetClassNameA(window, text, sizeof text) > 0 && std::strcmp(text, name) == 0;
}

BOOL CALLBACK collectModal(HWND window, LPARAM param) {
  if (IsWindowVisible(window) && (hasClass(window, "#32770") || hasClass(window, "#32768")))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

// This thread's visible top-level dialogs and menus.
std::vector<HWND> shownModalWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), collectModal, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND shownMenu() {
  for (HWND window : shownModalWindows())
    if (hasClass(window, "#32768")) return window;
  return nullptr;
}

bool heapsIntact() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < count && i < 64; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  return true;
}

HWND shownDialog(const char* caption) {
  for (HWND window : shownModalWindows()) {
    if (!hasClass(window, "#32770")) continue;
    if (!caption || testhost::windowText(window) == caption) return window;
  }
  return nullptr;
}

HWND shownMessageBox() {
  for (HWND window : shownModalWindows())
    if (hasClass(window, "#32770") && GetDlgItem(window, 0xFFFF)) return window;  // its text
  return nullptr;
}

// What the user and the host do inside the plug-in's modal loops, played by a timer of the
// host's: each stage waits until its window shows, then acts once.
class HostScript {
 public:
  struct Stage {
    std::function<HWND()> shown;
    std::function<void(HWND)> act;
  };
  explicit HostScript(std::vector<Stage> stages) : stages(std::move(stages)) {
    current = this;
    timer = SetTimer(nullptr, 0, 30, onTimer);
  }
  ~HostScript() {
    KillTimer(nullptr, timer);
    current = nullptr;
  }
  HostScript(const HostScript&) = delete;
  HostScript& operator=(const HostScript&) = delete;
  bool finished() const { return next == stages.size(); }

 private:
  static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
    HostScript* self = current;
    // Reentered when a stage runs a loop of its own (a host's message box).
    if (!self || self->finished()) return;
    Stage& stage = self->stages[self->next];
    HWND window = stage.shown();
    if (!window) {
      // A stage whose window never shows must not leave the test in a loop for good.
      if (++self->waited > 300) giveUp();
      return;
    }
    self->waited = 0;
    ++self->next;
    stage.act(window);
  }
  static void giveUp() {
    for (HWND window : shownModalWindows()) {
      if (hasClass(window, "#32768"))
        EndMenu();
      else
        testhost::pressButton(window, IDCANCEL);
    }
  }
  static HostScript* current;
  std::vector<Stage> stages;
  int waited = 0;
  size_t next = 0;
  bool busy = false;
  UINT_PTR timer = 0;
};
HostScript* HostScript::current = nullptr;

class EditorLifetime : public presetfile::PresetFileThroughPlugin {
 protected:
  std::string presetFolder() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "wahwah_lifetime_" + std::to_string(GetCurrentProcessId());
  }
  std::string initialFile() override { return kFile; }

  void SetUp() override {
    PresetFileThroughPlugin::SetUp();
    ASSERT_TRUE(editor->open());
  }

  // What a host does when the user closes the project: effEditClose, and with `deleteEffect`
  // effClose.
  void hostCloses(bool deleteEffect) {
    editor->close();
    if (deleteEffect) host->close();
  }

  // The editor open again after a case closed it, on a new instance if the last one was deleted.
  bool reopen() {
    if (!host->effect()) {
      editor.reset();
      host = std::make_unique<HostedEffect>(library);
      host->startUp();
      editor = std::make_unique<EditorHost>(*host);
    }
    return editor->open();
  }

  // The user presses a menu button of the editor; returns when the whole exchange is over.
  void press(int buttonId) {
    HWND button = editor->control(buttonId);
    testhost::activate(editor->frame());
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    if (IsWindow(button)) SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    editor->pump();
  }

  // Nothing of ours is left on screen, the file is as it was, the heaps are sound and the
  // host's window goes without trouble.
  void expectCleanEnd(const char* what) {
    EXPECT_TRUE(shownModalWindows().empty()) << what;
    EXPECT_EQ(readAll(path), kFile) << what;
    EXPECT_TRUE(heapsIntact()) << what;
    HWND frame = editor->frame();
    EXPECT_EQ(GetWindow(frame, GW_CHILD), nullptr) << what << ": the editor window is left";
    EXPECT_TRUE(IsWindowEnabled(frame)) << what << ": a dialog's owner stayed disabled";
  }
};

// After the host's close the user presses what the dialog offers, if it is still there.
void pressIfShown(HWND dialog, int id) {
  if (IsWindowVisible(dialog)) testhost::pressButton(dialog, id);
}

TEST_F(EditorLifetime, HostDeletesThePluginUnderTheAddPresetDialog) {
  ModalUi ui;
  ui.menu({"Add Preset..."}).dialog([&](HWND d) {
    testhost::setItemText(d, kNameField, "Mine");
    hostCloses(true);
    pressIfShown(d, IDOK);
  });
  press(kIdPresets);
  EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
  expectCleanEnd("add dialog");
}

TEST_F(EditorLifetime, HostDeletesThePluginUnderThePresetManager) {
  ModalUi ui;
  ui.menu({"Preset Manager..."}).dialog([&](HWND d) {
    hostCloses(true);
    pressIfShown(d, kManagerCancel);
  });
  press(kIdPresets);
  EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
  expectCleanEnd("preset manager");
}

TEST_F(EditorLifetime, HostClosesTheEditorUnderTheManagersAddDialogAndOpensItAgain) {
  HWND manager = nullptr;
  ModalUi ui;
  ui.menu({"Preset Manager..."}).dialog([&](HWND d) {
    manager = d;
    testhost::pressButton(d, kManagerAdd);
  });
  ui.dialog([&](HWND d) {
    testhost::setItemText(d, kNameField, "Mine");
    hostCloses(false);
    pressIfShown(d, IDOK);
    pressIfShown(manager, IDOK);  // the manager's Save
  });
  press(kIdPresets);
  EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
  expectCleanEnd("add dialog over the manager");

  // The plug-in lives on: a new window has the file's presets, and nothing was added.
  ASSERT_TRUE(editor->open());
  std::vector<testhost::MenuEntry> seen;
  ModalUi again;
  again.menu({}, &seen);
  press(kIdPresets);
  EXPECT_TRUE(again.waitDone(3000)) << again.report();
  const std::string outline = testhost::menuOutline(seen);
  EXPECT_NE(outline.find("Funk >\n  Slow\nFast\n"), std::string::npos) << outline;
  EXPECT_EQ(outline.find("Mine"), std::string::npos) << outline;
}

// The menus: the host closes while one is up, then the user takes its first item if it still
// shows.
TEST_F(EditorLifetime, HostClosesUnderAMenu) {
  struct Case {
    const char* what;
    int button;
    bool deleteEffect;
  };
  const Case cases[] = {
      {"setup menu, plug-in deleted", kIdSetupMenu, true},
      {"setup menu, editor closed", kIdSetupMenu, false},
      {"presets menu, editor closed", kIdPresets, false},
      {"presets menu, plug-in deleted", kIdPresets, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(reopen()) << c.what;
    HostScript script({{shownMenu, [&](HWND menu) {
                          hostCloses(c.deleteEffect);
                          if (IsWindowVisible(menu)) {
                            PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                            PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
                          }
                        }}});
    press(c.button);
    EXPECT_TRUE(script.finished()) << c.what;
    expectCleanEnd(c.what);
  }
}

// Inside the manager, its own questions and the system's file dialog: the host deletes the
// plug-in while one is up, then the user answers it and saves, if they still show.
TEST_F(EditorLifetime, HostDeletesThePluginUnderTheManagersQuestionAndFileDialog) {
  struct Case {
    const char* what;
    int managerButton;
    std::function<HWND()> shown;
    int answer;
  };
  const Case cases[] = {
      {"delete question", kManagerDelete, shownMessageBox, IDYES},
      {"import file dialog", kManagerImport, [] { return shownDialog("Import Preset(s)"); }, IDOK},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(reopen()) << c.what;
    HWND manager = nullptr;
    HostScript script({
        // "Preset Manager..." is the menu's second item.
        {shownMenu,
         [](HWND menu) {
           for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageA(menu, WM_KEYDOWN, key, 0);
         }},
        {[] { return shownDialog("kv:Wahwah Preset Manager"); },
         [&](HWND d) {
           manager = d;
           testhost::pressButton(d, c.managerButton);
         }},
        {c.shown,
         [&](HWND d) {
           hostCloses(true);
           pressIfShown(d, c.answer);
           pressIfShown(manager, IDOK);  // Save
         }},
    });
    press(kIdPresets);
    EXPECT_TRUE(script.finished()) << c.what;
    expectCleanEnd(c.what);
  }
}

// The host's own question, asked inside our dialog's loop, is the host's: closing the editor
// from it ends our dialog and leaves the question to the host.
TEST_F(EditorLifetime, HostsOwnQuestionOutlivesTheClose) {
  bool hostsBoxSurvived = false;
  HostScript script({
      {shownMenu,
       [](HWND menu) {
         // "Add Preset..." is the menu's first item.
         for (UINT key : {VK_DOWN, VK_RETURN}) PostMessageA(menu, WM_KEYDOWN, key, 0);
       }},
      {[] { return shownDialog("Add kv:Wahwah preset"); },
       [&](HWND) { MessageBoxA(editor->frame(), "Close the project?", "Host", MB_OKCANCEL); }},
      {[] { return shownDialog("Host"); },
       [&](HWND box) {
         hostCloses(true);
         hostsBoxSurvived = IsWindowVisible(box) != FALSE;
         testhost::pressButton(box, IDOK);
       }},
  });
  press(kIdPresets);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(hostsBoxSurvived);
  expectCleanEnd("host's question");
}

// The help file is not where the registry says (the test's folder has none): the editor says
// so in a message box of its own, which goes with the window.
TEST_F(EditorLifetime, HostDeletesThePluginUnderTheHelpMessage) {
  bool endedWithTheWindow = false;
  HostScript script({{shownMessageBox, [&](HWND box) {
                        hostCloses(true);
                        endedWithTheWindow = !IsWindowVisible(box);
                        pressIfShown(box, IDOK);
                      }}});
  press(kIdHelp);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(endedWithTheWindow);
  expectCleanEnd("help message");
}

// Bypass is the editor's button; a host that hands the outputs over the inputs, crossed or in
// place, hears its inputs unchanged.
TEST_F(EditorLifetime, BypassWithCrossedAndInPlaceBuffers) {
  HWND bypass = editor->control(kIdBypass);
  SendMessageA(bypass, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(bypass, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  editor->pump();
  AEffect* e = host->effect();
  const int frames = 200;
  std::vector<float> left(frames), right(frames);
  for (int i = 0; i < frames; ++i) {
    left[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i);
    right[static_cast<size_t>(i)] = -0.5f + 0.002f * static_cast<float>(i);
  }
  for (bool crossed : {true, false}) {
    std::vector<float> a = left, b = right;
    float* in[2] = {a.data(), b.data()};
    float* crossedOut[2] = {b.data(), a.data()};
    e->processReplacing(e, in, crossed ? crossedOut : in, frames);
    EXPECT_EQ(crossed ? b : a, left) << (crossed ? "crossed" : "in place") << ": left output";
    EXPECT_EQ(crossed ? a : b, right) << (crossed ? "crossed" : "in place") << ": right output";
  }
}

}  // namespace
