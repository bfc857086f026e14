// The editor through the real DLL: opened by the test host in a window of its own, driven with
// the messages a user's input produces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor_host.h"
#include "modal_ui.h"
// After <windows.h>, which the host header brings.
#include <psapi.h>

#include "editor_layout.h"
#include "vst_host.h"

using testhost::EditorHost;
using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

using testhost::classOf;
using testhost::textOf;

constexpr UINT kSetValue = 2126;     // SLIDER_SETVALUE
constexpr UINT kCancelPress = 2032;  // PUSHBTN_CANCELPRESS
constexpr int kInPlaceEditorId = 4321;

class EditorWindow : public ::testing::Test {
 protected:
  // The plug-in the test loads.
  virtual std::string pluginPath() { return testhost::pluginBesideProgram(); }

  void SetUp() override {
    const std::string plugin = pluginPath();
    ASSERT_FALSE(plugin.empty());
    ASSERT_TRUE(library.load(plugin)) << library.error();
    host = std::make_unique<HostedEffect>(library);
    ASSERT_NE(host->effect(), nullptr);
    host->startUp();
    editor = std::make_unique<EditorHost>(*host);
    ASSERT_TRUE(editor->open());
    tick();  // the first tick, before the window's own timer can come between two actions
    host->clearCalls();
  }
  void TearDown() override {
    editor.reset();
    host.reset();
  }

  HWND ctl(int id) { return editor->control(id); }
  HWND window() { return editor->editorWindow(); }

  // Press and release are sent to the same point inside the button, then the pump delivers what
  // the button posted to the editor.
  void click(HWND button) {
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    editor->pump();
  }
  void key(HWND control, WPARAM vk) {
    SetFocus(control);
    SendMessageA(control, WM_KEYDOWN, vk, 0);
    // Bits 30 and 31 are set as in a real key release: the key was down before and is now going
    // up.
    SendMessageA(control, WM_KEYUP, vk, 0xC0000000);
    editor->pump();
  }
  void tick() {
    // Sent rather than waited for, so the tick has run when the call returns. Timer 1 is also the
    // one that some tests stop with KillTimer() to be the sole source of ticks.
    SendMessageA(window(), WM_TIMER, 1, 0);
    editor->pump();
  }
  // Types a value into a box through its in-place editor and commits it with Enter.
  void type(int box, const char* text) {
    HWND h = ctl(box);
    SetFocus(h);
    SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND field = GetDlgItem(h, kInPlaceEditorId);
    // A fatal assertion leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_NE(field, nullptr) << box;
    editor->pump();  // as while the user types: the box's own step of 0 for its focus loss
    SetWindowTextA(field, text);
    SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
    editor->pump();
  }
  // Counts since the last clearCalls(); SetUp() ends with one, so opening the editor is not
  // included.
  int automations() { return host->countCalls(audioMasterAutomate); }
  std::string display(int index) { return host->paramDisplay(index); }

  PluginLibrary library;
  std::unique_ptr<HostedEffect> host;
  std::unique_ptr<EditorHost> editor;
};

TEST_F(EditorWindow, OpensWithEveryControlInTableOrder) {
  EXPECT_EQ(host->effect()->flags, 25);
  EXPECT_EQ(editor->rect.right, 428);
  EXPECT_EQ(editor->rect.bottom, 330);
  HWND w = window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(classOf(w), "kvWahwahWindowClass");
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 428);
  EXPECT_EQ(client.bottom, 330);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE);

  // Children in creation order, which is also the tab order.
  std::vector<HWND> children;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  ASSERT_EQ(children.size(), 36u);
  const char* classes[] = {"kv:PushButton", "kv:Slider", "kv:Edit",
                           "kv:Meter",      "Static",    "kv:StaticText"};
  for (int i = 0; i < kNumControls; ++i) {
    const ControlPlace& p = kControlPlaces[i];
    HWND c = children[static_cast<size_t>(i)];
    EXPECT_EQ(GetDlgCtrlID(c), p.id) << i;
    EXPECT_STRCASEEQ(classOf(c).c_str(), classes[static_cast<int>(p.kind)]) << p.id;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, p.x) << p.id;
    EXPECT_EQ(r.top, p.y) << p.id;
    EXPECT_EQ(r.right - r.left, p.width) << p.id;
    EXPECT_EQ(r.bottom - r.top, p.height) << p.id;
    EXPECT_EQ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) != 0, p.tabStop) << p.id;
  }
  const std::pair<int, const char*> texts[] = {
      {10110, "Bypass"},  {10111, "Undo"},  {10112, "Setup A"}, {10113, ""},    {10114, "Reset"},
      {10115, "Presets"}, {10116, "?"},     {10000, "Auto"},    {10001, "50"},  {10005, "7.4"},
      {10006, "-1.1"},    {10015, "-20.0"}, {10021, "12.0"},    {10027, "100"},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(textOf(ctl(id)), text) << id;
}

TEST_F(EditorWindow, ModeButtonEnablesItsControls) {
  // Default Auto: Tempo only.
  EXPECT_TRUE(IsWindowEnabled(ctl(10012)));
  EXPECT_FALSE(IsWindowEnabled(ctl(10014)));
  // Clicks step through the modes: Auto, Triggered, then Manual. The controls enabled differ in
  // each, and Manual disables all eight that are checked.
  click(ctl(10000));
  EXPECT_EQ(textOf(ctl(10000)), "Triggered");
  EXPECT_EQ(display(0), "Triggered");
  EXPECT_FALSE(IsWindowEnabled(ctl(10011)));
  for (int id : {10013, 10014, 10019, 10020, 10015, 10016}) EXPECT_TRUE(IsWindowEnabled(ctl(id)));
  click(ctl(10000));
  EXPECT_EQ(textOf(ctl(10000)), "Manual");
  for (int id : {10011, 10012, 10013, 10014, 10019, 10020, 10015, 10016})
    EXPECT_FALSE(IsWindowEnabled(ctl(id))) << id;
  EXPECT_TRUE(IsWindowEnabled(ctl(10002)));
  EXPECT_EQ(automations(), 2);
}

TEST_F(EditorWindow, SliderKeysAreOneUndoStep) {
  HWND wah = ctl(10002);
  // Ten separate presses take the value from 50 to 60 and notify the host ten times, yet the
  // single Undo click below takes back all ten.
  for (int i = 0; i < 10; ++i) key(wah, VK_RIGHT);
  EXPECT_EQ(display(1), "60");
  EXPECT_EQ(textOf(ctl(10001)), "60");  // the slider is Wah's key: the box follows at once
  EXPECT_EQ(automations(), 10);
  click(ctl(10111));
  EXPECT_EQ(display(1), "50");
  EXPECT_EQ(textOf(ctl(10001)), "50");
  EXPECT_EQ(automations(), 10);  // undo tells the host nothing
}

TEST_F(EditorWindow, BoxKeysStepAndClamp) {
  key(ctl(10011), VK_UP);  // posted step of +1
  EXPECT_EQ(display(8), "121");
  key(ctl(10011), VK_END);  // a step far beyond the range: clamped
  EXPECT_EQ(display(8), "300");
  key(ctl(10006), VK_DOWN);  // tenths: one step is 0.1 dB
  EXPECT_EQ(textOf(ctl(10006)), "-1.2");
  key(ctl(10015), VK_HOME);
  EXPECT_EQ(display(11), "-60.0");
  click(ctl(10111));  // one step of the Threshold box undone
  EXPECT_EQ(display(11), "-20.0");
  // The gain box was changed before Threshold and keeps its -1.2, so the Undo click took back just
  // the latest change and not the whole series.
  EXPECT_EQ(display(4), "-1.2");
}

TEST_F(EditorWindow, SliderDoubleClickRestoresTheDefault) {
  // Moves the value off its default first; otherwise the double click would have nothing to
  // restore.
  key(ctl(10016), VK_END);
  EXPECT_EQ(display(11), "0.0");
  HWND threshold = ctl(10016);
  SendMessageA(threshold, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(9, 70));
  SendMessageA(threshold, WM_LBUTTONUP, 0, MAKELPARAM(9, 70));
  editor->pump();
  EXPECT_EQ(display(11), "-20.0");
  EXPECT_EQ(textOf(ctl(10015)), "-20.0");
  // Restoring the default is an undo step of its own: Undo returns to the 0.0 set by the End key,
  // not to the state before it.
  click(ctl(10111));
  EXPECT_EQ(display(11), "0.0");
}

TEST_F(EditorWindow, TypedValuesAreReadAndClamped) {
  type(10006, "12.34");
  EXPECT_EQ(textOf(ctl(10006)), "6.0");
  EXPECT_EQ(display(4), "6.0");
  // Text without a number is not refused: the parameter still ends on a value within its range.
  type(10003, "abc");
  EXPECT_EQ(display(2), "100");
  type(10007, "2500");
  EXPECT_EQ(display(5), "2500");
  type(10001, "60");
  EXPECT_EQ(textOf(ctl(10001)), "60");
  // Typing then the box's own step of 0 retells the host; both count.
  EXPECT_GE(automations(), 8);
}

TEST_F(EditorWindow, BackgroundPressAbandonsTyping) {
  HWND box = ctl(10027);
  SetFocus(box);
  SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND field = GetDlgItem(box, kInPlaceEditorId);
  ASSERT_NE(field, nullptr);
  SetWindowTextA(field, "7");
  SendMessageA(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 300));
  editor->pump();
  EXPECT_FALSE(IsWindow(field));
  EXPECT_EQ(textOf(box), "100");
  EXPECT_EQ(display(13), "100");
}

TEST_F(EditorWindow, ResetSendsFourteenChangesAndUndoRestores) {
  key(ctl(10028), VK_HOME);  // Mix 0
  click(ctl(10000));         // Triggered
  host->clearCalls();
  click(ctl(10114));
  // One notification for each of the fourteen parameters, although just two of them had been
  // changed.
  EXPECT_EQ(automations(), 14);
  EXPECT_EQ(display(13), "100");
  EXPECT_EQ(display(0), "Auto");
  // Undo has to be counted from zero: it restores both values without telling the host.
  host->clearCalls();
  click(ctl(10111));
  EXPECT_EQ(automations(), 0);
  EXPECT_EQ(display(13), "0");
  EXPECT_EQ(display(0), "Triggered");
  EXPECT_EQ(textOf(ctl(10027)), "0");
}

TEST_F(EditorWindow, AnswersThePresetLibrarysCapture) {
  // The answer is a new text through the address of a text pointer, the receiver's to free.
  auto capture = [&] {
    char* text = nullptr;
    SendMessageA(window(), 0x0400 + 9876, reinterpret_cast<WPARAM>(&text), 0);
    std::string data = text ? text : "(none)";
    LocalFree(text);
    return data;
  };
  EXPECT_EQ(capture(), "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100");
  key(ctl(10028), VK_HOME);
  EXPECT_EQ(capture(), "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,0");
  SendMessageA(window(), 0x0400 + 9876, 0, 0);  // nowhere to put it: nothing happens
}

TEST_F(EditorWindow, HostAutomationReachesControlsAtIdle) {
  // The host sets parameters as a fraction from 0 to 1. Here 300 of 360 tenths is about 0.833,
  // which the box shows as 30.0. The call changes the parameter directly, and the box is read
  // after the idle call that carries it over.
  host->effect()->setParameter(host->effect(), 12, 300.0f / 360.0f);
  editor->pump();  // effEditIdle
  EXPECT_EQ(textOf(ctl(10021)), "30.0");
}

// The pixels of one control as the editor shows it.
std::vector<uint32_t> pixelsOf(EditorHost& e, int id) {
  // The whole editor is captured once and the control's rectangle cut out by its table entry. An
  // id that is not in the table gives an empty vector, and two of those compare equal; the caller
  // therefore checks that the result is not empty.
  const testhost::Capture all = e.captureEditor();
  std::vector<uint32_t> out;
  for (const ControlPlace& p : kControlPlaces) {
    if (p.id != id) continue;
    for (int y = p.y; y < p.y + p.height; ++y)
      for (int x = p.x; x < p.x + p.width; ++x) out.push_back(all.at(x, y));
  }
  return out;
}

TEST_F(EditorWindow, SetupAndBypassSurviveReopening) {
  click(ctl(10112));
  EXPECT_EQ(textOf(ctl(10112)), "Setup B");
  SetFocus(ctl(10002));  // no focus frame on the button while its look is compared
  const std::vector<uint32_t> normal = pixelsOf(*editor, 10110);
  click(ctl(10110));
  SetFocus(ctl(10002));
  const std::vector<uint32_t> latched = pixelsOf(*editor, 10110);
  ASSERT_FALSE(normal.empty());
  EXPECT_NE(latched, normal);
  // Reopening creates new controls, so the setup name and the latched look must come from state
  // that outlives the window.
  editor->close();
  ASSERT_TRUE(editor->open());
  EXPECT_EQ(textOf(ctl(10112)), "Setup B");
  SetFocus(ctl(10002));
  EXPECT_EQ(pixelsOf(*editor, 10110), latched);
  click(ctl(10110));
  SetFocus(ctl(10002));
  EXPECT_EQ(pixelsOf(*editor, 10110), normal);
}

TEST_F(EditorWindow, SetupSwitchKeepsTwoSets) {
  tick();
  click(ctl(10112));  // B: the defaults too
  EXPECT_EQ(display(1), "50");
  // Twenty steps raise the value from 50 to 70 while B is active. Going back to A shows 50 again,
  // and returning to B shows 70, so neither set overwrote the other.
  for (int i = 0; i < 20; ++i) key(ctl(10002), VK_RIGHT);
  click(ctl(10112));
  EXPECT_EQ(textOf(ctl(10112)), "Setup A");
  EXPECT_EQ(display(1), "50");
  click(ctl(10112));
  EXPECT_EQ(display(1), "70");
  EXPECT_EQ(textOf(ctl(10001)), "70");
}

// The setup menu's items as "[x] text" (checked) or "text", "---" for the separator.
std::vector<std::string> setupMenuItems(const std::vector<testhost::MenuEntry>& entries) {
  std::vector<std::string> items;
  for (const testhost::MenuEntry& e : entries)
    items.push_back(e.separator ? "---" : (e.checked ? "[x] " : "") + e.text);
  return items;
}

TEST_F(EditorWindow, SetupMenuListsAndCopies) {
  tick();
  for (int i = 0; i < 10; ++i) key(ctl(10002), VK_RIGHT);  // Wah 60 in A
  testhost::activate(editor->frame());
  std::vector<testhost::MenuEntry> first;
  {
    testhost::ModalUi ui;
    ui.menu({"Copy to B"}, &first);
    click(ctl(10113));
    EXPECT_TRUE(ui.waitDone(2000)) << ui.report();
  }
  EXPECT_EQ(setupMenuItems(first), (std::vector<std::string>{"[x] Setup A", "Setup B", "---",
                                                             "Copy to B", "Copy from B"}));
  click(ctl(10112));
  EXPECT_EQ(textOf(ctl(10112)), "Setup B");
  EXPECT_EQ(display(1), "60");

  std::vector<testhost::MenuEntry> second;
  {
    testhost::ModalUi ui;
    ui.menu({}, &second);  // closed without a choice
    click(ctl(10113));
    EXPECT_TRUE(ui.waitDone(2000)) << ui.report();
  }
  EXPECT_EQ(setupMenuItems(second), (std::vector<std::string>{"Setup A", "[x] Setup B", "---",
                                                              "Copy to A", "Copy from A"}));
  EXPECT_EQ(textOf(ctl(10112)), "Setup B");
}

TEST_F(EditorWindow, PresetsButtonEndsItsPress) {
  // The press opens the presets menu; closed without a choice, it must not leave the button held
  // down.
  testhost::ModalUi ui;
  ui.menu({});
  testhost::activate(editor->frame());
  click(ctl(10115));
  EXPECT_TRUE(ui.waitDone(2000)) << ui.report();
  EXPECT_EQ(GetCapture(), nullptr);
}

// Which of the lamp bitmaps 111 to 113 a clip indicator shows, by its pixels; 0 for none.
int EditorWindowLamp(HMODULE module, HWND lamp) {
  HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(lamp, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!shown) return 0;
  auto pixels = [](HBITMAP b) {
    // Room for 12 x 9 pixels of 4 bytes, 432 in all, plus 64 spare. The vector is then cut to the
    // bytes really read, so bitmaps of different size do not compare equal.
    std::vector<unsigned char> bytes(12 * 9 * 4 + 64, 0);
    const LONG n = GetBitmapBits(b, static_cast<LONG>(bytes.size()), bytes.data());
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  };
  const std::vector<unsigned char> seen = pixels(shown);
  for (int id = 111; id <= 113; ++id) {
    // A fresh copy of the resource has a handle of its own, so pixels are compared instead of
    // handles. The copy is deleted before the function can return.
    HBITMAP b = LoadBitmapA(module, MAKEINTRESOURCEA(id));
    const bool same = b && pixels(b) == seen;
    if (b) DeleteObject(b);
    if (same) return id;
  }
  // A bitmap is shown but matches none of the three; this differs from 0, where no bitmap is set.
  return -1;
}

TEST_F(EditorWindow, MetersPeaksAndClipLamps) {
  auto lampOf = [&](int id) { return EditorWindowLamp(library.handle(), ctl(id)); };
  KillTimer(window(), 1);  // only the ticks sent here count down
  {
    std::vector<float> l(512, 0.5f), r(512, 0.5f), ol, orr;
    host->processReplacing(l, r, ol, orr);
    ASSERT_NE(ol, l) << "the plug-in passed the audio through unprocessed";
  }
  auto clickOn = [&](int id) {
    SendMessageA(ctl(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(ctl(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    editor->pump();
  };
  // The dry signal alone, beyond full scale on the right channel only.
  key(ctl(10028), VK_HOME);
  clickOn(10026);  // forget the probe's peaks and clips
  clickOn(10600);
  tick();
  std::vector<float> l(512, 0.0f), r(512, 0.0f), ol, orr;
  for (size_t i = 0; i < l.size(); ++i) {
    l[i] = (i % 2) ? 0.5f : -0.5f;
    r[i] = (i % 2) ? 1.5f : -1.5f;
  }
  EXPECT_EQ(lampOf(10600), 111);
  EXPECT_EQ(lampOf(10601), 111);
  host->processReplacing(l, r, ol, orr);
  tick();
  EXPECT_EQ(lampOf(10601), 113);
  EXPECT_EQ(lampOf(10600), 111);
  const std::string shown = textOf(ctl(10026));  // -6.0 dB and 3.5 dB at the display's edges
  EXPECT_EQ(shown.substr(0, 5), "-6.0 ");
  EXPECT_EQ(shown.substr(shown.size() - 4), " 3.5");
  for (int i = 0; i < 4; ++i) {
    tick();
    EXPECT_EQ(lampOf(10601), 113) << i;
  }
  tick();
  EXPECT_EQ(lampOf(10601), 112);
  tick();
  EXPECT_EQ(lampOf(10601), 112);

  // Reopening shows the held lamps again.
  editor->close();
  ASSERT_TRUE(editor->open());
  KillTimer(window(), 1);
  EXPECT_EQ(lampOf(10601), 112);

  // A click on a lamp clears both; a click on the peak display clears the peaks.
  clickOn(10600);
  clickOn(10026);
  tick();
  EXPECT_EQ(lampOf(10600), 111);
  EXPECT_EQ(lampOf(10601), 111);
  const std::string peaks = textOf(ctl(10026));
  EXPECT_EQ(peaks.substr(0, 4), "-Inf");
  EXPECT_EQ(peaks.substr(peaks.size() - 4), "-Inf");
}

// The "?" button of a plug-in copied into a folder of its own, as a user installs it by hand.
class HelpButton : public EditorWindow {
 protected:
  const std::string classKey = "SOFTWARE\\Classes\\CLSID\\{6E0C4B7A-93D2-4F51-A8E6-2B7D5C19F043}";
  std::string folder;

  std::string pluginPath() override {
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    // One folder per test: the help viewer may keep a file it showed open until the process ends.
    folder = std::string(temp) + "wahwah help " + std::to_string(GetCurrentProcessId()) + " " +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA(helpBesidePlugin().c_str());  // left by an earlier run
    const std::string copy = folder + "\\kvWahwahVST.dll";
    if (!CopyFileA(testhost::pluginBesideProgram().c_str(), copy.c_str(), FALSE)) return "";
    return copy;
  }
  std::string helpBesidePlugin() const { return folder + "\\PalverokvWahwah.chm"; }

  void TearDown() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (classKey + "\\InProcserver32").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, classKey.c_str());
    EditorWindow::TearDown();
    library.unload();
    DeleteFileA(helpBesidePlugin().c_str());
    DeleteFileA((folder + "\\kvWahwahVST.dll").c_str());
    RemoveDirectoryA(folder.c_str());
  }
  void put(const std::string& key, const char* name, const char* value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(k);
  }
  // Presses "?" and answers the warning it shows; its text, checked to be the help warning.
  std::string pressHelp() {
    testhost::ModalUi ui;
    ui.messageBox(IDOK);
    click(ctl(10116));
    EXPECT_TRUE(ui.waitDone(5000)) << ui.report();
    EXPECT_TRUE(ui.failures.empty()) << ui.report();
    if (ui.messages.empty()) return "(no message)";
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].buttons, std::vector<int>{IDOK});
    return ui.messages[0].text;
  }
};

TEST_F(HelpButton, MessageNamesThePathTried) {
  const std::string warning = "Unable to open the Palvero:kv Wahwah help file:\n";
  // Not registered: the folder the plug-in runs from.
  EXPECT_EQ(pressHelp(), warning + helpBesidePlugin());
  // Registered: the registry's folder first, even where the file is missing.
  put(classKey + "\\InProcserver32", nullptr, "C:\\nowhere at all\\x.dll");
  EXPECT_EQ(pressHelp(), warning + "C:\\nowhere at all\\PalverokvWahwah.chm");
  put(classKey, "PluginPath", "C:\\still nowhere\\");
  EXPECT_EQ(pressHelp(), warning + "C:\\still nowhere\\PalverokvWahwah.chm");
}

TEST_F(HelpButton, OpensTheHelpBesideAnUnregisteredPlugin) {
  const std::string built = testhost::pluginBesideProgram();
  const std::string help = built.substr(0, built.rfind('\\') + 1) + "PalverokvWahwah.chm";
  ASSERT_TRUE(CopyFileA(help.c_str(), helpBesidePlugin().c_str(), FALSE)) << help;
  testhost::ModalUi ui;  // no message box is expected: one would be a failure
  click(ctl(10116));
  editor->pump();
  EXPECT_TRUE(ui.failures.empty()) << ui.report();
  EXPECT_NE(FindWindowA("HH Parent", nullptr), nullptr);
  // The viewer the plug-in loaded closes its windows and lets go of the file.
  using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  if (HMODULE viewer = GetModuleHandleA("hhctrl.ocx")) {
    auto closeAll = reinterpret_cast<HtmlHelpProc>(
        reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpA")));
    if (closeAll) closeAll(nullptr, nullptr, 0x0012 /* HH_CLOSE_ALL */, 0);
  }
  editor->pump();
  EXPECT_EQ(FindWindowA("HH Parent", nullptr), nullptr);
}

TEST(EditorFirstTick, MovesTheFocusOffBypassOnce) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  HostedEffect host(library);
  host.startUp();
  // A frame of our own, so the window's timer is stopped before any message is dispatched and
  // the only ticks are those sent here.
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 428, 330, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  auto openEditor = [&] {
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, frame), 1);
    HWND editor = GetWindow(frame, GW_CHILD);
    KillTimer(editor, 1);
    return editor;
  };
  HWND editor = openEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(textOf(GetDlgItem(editor, 10026)), "-Inf  -Inf");
  SetFocus(GetDlgItem(editor, 10110));
  SendMessageA(editor, WM_TIMER, 1, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(editor, 10002));
  const std::string peaks = textOf(GetDlgItem(editor, 10026));
  EXPECT_EQ(peaks.substr(0, 5), "-Inf ");
  EXPECT_EQ(peaks.substr(peaks.size() - 5), " -Inf");
  host.dispatch(effEditClose);
  // The same effect is opened again, and this time the first tick leaves the focus on Bypass. The
  // move is thus made once for the effect, not once for each window.
  editor = openEditor();
  SetFocus(GetDlgItem(editor, 10110));
  SendMessageA(editor, WM_TIMER, 1, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(editor, 10110));
  host.dispatch(effEditClose);
  DestroyWindow(frame);
}

// A host window with the tool-window style up to three levels above the editor gets the editor
// painted once more after its first background erase.
TEST(EditorErase, ToolWindowHostsGetASecondPaint) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "wahwahEraseTestParent";
  RegisterClassA(&wc);
  // Level 0 means that no window has the style and level 4 puts it one level too far out; in both
  // cases no second paint is expected.
  for (int toolLevel = 0; toolLevel <= 4; ++toolLevel) {
    // Four nested windows; level 1 is the editor's parent.
    HWND levels[5] = {};
    // Built from the outside in, since each window needs its parent to exist already.
    for (int level = 4; level >= 1; --level) {
      const bool tool = level == toolLevel;
      levels[level] = CreateWindowExA(tool ? WS_EX_TOOLWINDOW : 0, wc.lpszClassName, "",
                                      level == 4 ? WS_POPUP | WS_VISIBLE : WS_CHILD | WS_VISIBLE, 0,
                                      0, 500, 400, level == 4 ? nullptr : levels[level + 1],
                                      nullptr, wc.hInstance, nullptr);
      ASSERT_NE(levels[level], nullptr);
    }
    HostedEffect host(library);
    host.startUp();
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, levels[1]), 1);
    HWND editor = GetWindow(levels[1], GW_CHILD);
    ASSERT_NE(editor, nullptr);
    const bool expectRepaint = toolLevel >= 1 && toolLevel <= 3;
    for (int erase = 0; erase < 2; ++erase) {
      // Empties the update region, so that whatever GetUpdateRect() finds afterwards was
      // invalidated by the erase message. The second round must find nothing, even under a tool
      // window.
      ValidateRect(editor, nullptr);
      HDC dc = GetDC(editor);
      EXPECT_EQ(SendMessageA(editor, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
      ReleaseDC(editor, dc);
      RECT update;
      EXPECT_EQ(GetUpdateRect(editor, &update, FALSE) != 0, expectRepaint && erase == 0)
          << "tool window at level " << toolLevel << ", erase " << erase;
    }
    host.dispatch(effEditClose);
    // Destroying the outermost window destroys the nested ones with it.
    DestroyWindow(levels[4]);
  }
}

// The panel as a user meets it: the host's window on screen (or shown after the open), the
// message loop running, nothing asking for a redraw, the screen read back.
TEST(EditorFirstPaint, ScreenShowsTheSkinWithoutARedraw) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  const std::vector<uint32_t> skin = testhost::skinPixels(library.handle());
  ASSERT_FALSE(skin.empty());
  HostedEffect host(library);
  host.startUp();
  EditorHost editor(host);
  struct Case {
    const char* name;
    EditorHost::FrameShown shown;
  } cases[] = {
      {"host window on screen before the open", EditorHost::FrameShown::BeforeOpen},
      {"reopened in the window on screen", EditorHost::FrameShown::BeforeOpen},
      {"host window shown after the open", EditorHost::FrameShown::AfterOpen},
  };
  for (const Case& c : cases) {
    editor.close();
    ASSERT_TRUE(editor.open(c.shown)) << c.name;
    editor.pumpFor(300);
    const testhost::BackgroundSeen seen = testhost::bareBackground(editor.captureEditor(), skin);
    ASSERT_GT(seen.pixels, 40000) << c.name;
    EXPECT_EQ(seen.asSkin, seen.pixels) << c.name << ": " << seen.plainGrey << " plain grey";
  }
}

TEST(EditorClasses, RegisteredOnceForTwoEditors) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  HINSTANCE module = library.handle();
  WNDCLASSA wc;
  auto registered = [&] {
    // Looks the classes up under the DLL's module handle, the instance they are registered with.
    return GetClassInfoA(module, "kvWahwahWindowClass", &wc) != 0 &&
           GetClassInfoA(module, "kv:Slider", &wc) != 0;
  };
  HostedEffect a(library), b(library);
  a.startUp();
  b.startUp();
  EXPECT_FALSE(registered());
  auto ea = std::make_unique<EditorHost>(a);
  auto eb = std::make_unique<EditorHost>(b);
  ASSERT_TRUE(ea->open());
  ASSERT_TRUE(eb->open());
  EXPECT_TRUE(registered());
  // The classes stay while the second editor still uses them and go with the last one closed,
  // whichever editor was opened first.
  ea->close();
  EXPECT_TRUE(registered());
  EXPECT_NE(eb->editorWindow(), nullptr);
  eb->close();
  EXPECT_FALSE(registered());
  ASSERT_TRUE(ea->open());  // and again after the last one closed
  EXPECT_TRUE(registered());
}

SIZE_T privateBytes() {
  // PrivateUsage exists only in the extended structure; cb tells the function which of the two it
  // has been given, hence the cast.
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  return counters.PrivateUsage;
}

TEST(EditorResources, HundredOpeningsLeakNothing) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  HostedEffect host(library);
  host.startUp();
  EditorHost editor(host);
  auto openTickClose = [&] {
    ASSERT_TRUE(editor.open());
    SendMessageA(editor.editorWindow(), WM_TIMER, 1, 0);
    editor.pump();
    editor.close();
  };
  // Ten openings first, so that memory and objects allocated once and then kept are already part
  // of the baseline and not taken for leaks.
  for (int i = 0; i < 10; ++i) openTickClose();
  const DWORD gdi = testhost::gdiObjects();
  const DWORD user = testhost::userObjects();
  // The limit checked below is 512 KB over a hundred openings, about 5 KB for each: enough for
  // ordinary heap variation, but not for a larger block lost every time.
  const SIZE_T memory = privateBytes();
  for (int i = 0; i < 100; ++i) openTickClose();
  // Where the platform counts GUI objects (Wine reports 0), none may be left behind.
  EXPECT_LE(testhost::gdiObjects(), gdi);
  EXPECT_LE(testhost::userObjects(), user);
  // The preset library, the controls' records and the editor's buffers come and go with each
  // window; a leak of any of them a hundred times over shows here.
  EXPECT_LT(privateBytes(), memory + 512 * 1024) << memory;
}

// Closing releases the window's bitmaps: the lamp images it showed are no GDI objects any more.
TEST(EditorResources, CloseDeletesTheLampBitmaps) {
  PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram()));
  HostedEffect host(library);
  host.startUp();
  EditorHost editor(host);
  ASSERT_TRUE(editor.open());
  HGDIOBJ lamp =
      reinterpret_cast<HGDIOBJ>(SendMessageA(editor.control(10600), STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(GetObjectType(lamp), static_cast<DWORD>(OBJ_BITMAP));
  editor.close();
  // GetObjectType() returns 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(lamp), 0u);
}

}  // namespace
