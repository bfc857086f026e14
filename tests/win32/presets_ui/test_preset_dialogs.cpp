// The presets menu, the preset manager and the name and file dialogs on a real library and a
// real preset file, with a stand-in editor window that answers the capture request. Every modal
// window is answered by the test host.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "class_id.h"
#include "modal_ui.h"
#include "preset_capture.h"
#include "preset_dialogs.h"
#include "preset_library.h"
#include "win32_preset_services.h"

using presets::PresetLibrary;
using testhost::ModalUi;

namespace {

// This is the text the editor window hands over whenever settings are captured. Its second field
// is 10, unlike the second field of the library presets, so a test can tell captured values from
// stored ones.
constexpr const char* kCaptured = "0,10,200,30,-40,5000,60,70,80,90,100,-110,120,42";
constexpr const char* kCaption = "kv:Wahwah Preset Manager";

// The presets the editor was asked to apply.
struct FakeEditor : presets::PresetEditor {
  void applyParameters(const int32_t (&values)[presets::kDataFields]) override {
    applied.emplace_back(std::begin(values), std::end(values));
  }
  std::vector<std::vector<int32_t>> applied;
};

LRESULT CALLBACK editorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == presets::PRESET_CAPTURE && wParam) {
    const size_t size = std::strlen(kCaptured) + 1;
    auto* text = static_cast<char*>(LocalAlloc(LMEM_FIXED, size));
    std::memcpy(text, kCaptured, size);
    *reinterpret_cast<char**>(wParam) = text;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Binary mode keeps the carriage returns, which the tests search for and which fileNames uses to
// find the end of a name.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An existing file is replaced as a whole. Binary mode stops the stream from turning the "\r\n"
// already in the text into "\r\r\n".
void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct Preset {
  int version;
  const char* name;
  const char* bank;
  const char* data;
};

// Sections are numbered from 1 in list order, whatever order the library would sort them into, so
// {Clean, Slow} gives [Preset1] for Clean and [Preset2] for Slow. Passing another `clsid` makes a
// file that belongs to a different plug-in.
std::string presetFile(const std::vector<Preset>& list, const char* clsid = presets::kClassIdKey) {
  std::string text = std::string("[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=") + clsid +
                     "\r\nDefaultPreset=1\r\n";
  int n = 1;
  for (const Preset& p : list) {
    char section[600];
    // A section longer than the buffer would be cut short without an error, so the names, banks
    // and data given here have to stay well under 600 characters together.
    std::snprintf(section, sizeof section,
                  "[Preset%d]\r\nVersion=%d\r\nName=%s\r\nBank=%s\r\nData=%s\r\n", n++, p.version,
                  p.name, p.bank, p.data);
    text += section;
  }
  return text;
}

// Three banks' worth of presets: Funk and funk are one bank for the library, two for the menu.
const std::vector<Preset> kLibrary = {
    {3, "Slow", "Funk", "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100"},
    {3, "Fast", "Funk", "1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,100"},
    {3, "Quack", "funk", "0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90"},
    {2, "Old", "", "2,40,50,74,-11,2020,25,-20,120,200,300,-200,120,30"},
    {3, "Clean", "", "0,0,784,74,-11,2020,25,-20,120,200,300,-200,120,0"},
    {3, "Bright", "Rock", "0,90,784,74,-11,2020,25,-20,120,200,300,-200,120,100"},
};

class PresetDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&init);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = editorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "presetDialogsTestEditor";
    // The class stays registered between tests, so from the second test in a process on this call
    // fails and the window is created from the earlier registration. That is why the result is not
    // checked.
    RegisterClassA(&wc);
    editor = CreateWindowA(wc.lpszClassName, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30,
                           428, 330, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(editor, nullptr);
    // For a child window the menu argument is the control's id, hence the cast of a number to
    // HMENU.
    button = CreateWindowA("BUTTON", "Presets", WS_CHILD | WS_VISIBLE, 306, 16, 76, 21, editor,
                           reinterpret_cast<HMENU>(10115), wc.hInstance, nullptr);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id and the test name keep parallel runs and different tests out of each other's
    // folders.
    folder = std::string(temp) + "wahwah_dialogs_" + std::to_string(GetCurrentProcessId()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(folder.c_str(), nullptr);
    path = folder + "\\kvWahwahVST.ini";
    // A preset file left by an interrupted run with the same process id would otherwise be read as
    // this test's library.
    DeleteFileA(path.c_str());
  }

  void TearDown() override {
    // The library was built with the editor's handle, so it goes before the window does.
    library.reset();
    DestroyWindow(editor);
    WIN32_FIND_DATAA found;
    // RemoveDirectoryA works only on an empty folder, so whatever a test wrote there is deleted
    // first. The search also returns "." and "..", on which DeleteFileA simply fails.
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((folder + "\\" + found.cFileName).c_str());
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
  }

  // A library over the preset file, as the editor's window makes it; `messages` in place of the
  // system's message boxes.
  PresetLibrary& open(const std::vector<Preset>& list,
                      presets::PresetMessages* messages = nullptr) {
    if (!list.empty()) writeAll(path, presetFile(list));
    presets::PresetServices services = presets::win32PresetServices();
    if (messages) services.messages = messages;
    library =
        std::make_unique<PresetLibrary>(GetModuleHandleA(nullptr), editor, "kv:Wahwah", services);
    std::snprintf(library->classIdKey, sizeof library->classIdKey, "%s", presets::kClassIdKey);
    std::snprintf(library->presetFilePath, sizeof library->presetFilePath, "%s", path.c_str());
    library->ReadPresetSections(path.c_str(), false);
    library->SortPresets();
    return *library;
  }

  // Ids are looked up by name because the tests do not rely on how they are assigned. The first
  // match wins, and 0 means there is no such preset, which is different from the -1 the library
  // reports when no preset is current.
  int idOf(const char* name) {
    for (const auto& r : library->presets) {
      if (std::string(r->presetName) == name) return r->presetId;
    }
    return 0;
  }

  // The Presets menu answered with `menuPath`, first of what `ui` expects.
  ModalUi& presetsMenu(ModalUi& ui, std::vector<std::string> menuPath) {
    ui.menu(std::move(menuPath), &seenMenu);
    return ui;
  }
  // Presses Presets and plays `ui`; the menu's outline.
  std::string run(ModalUi& ui) {
    testhost::activate(editor);  // as the user's click does
    RECT anchor = {};
    GetWindowRect(button, &anchor);
    presets::runPresetsMenu(*library, fileDialogs, editor, anchor, fake);
    EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
    return testhost::menuOutline(seenMenu);
  }
  std::string pressPresets(std::vector<std::string> menuPath, ModalUi& ui) {
    presetsMenu(ui, std::move(menuPath));
    return run(ui);
  }

  // An empty path chooses nothing, so the menu can be looked at in the middle of a test without
  // applying a preset or changing the current one.
  std::string menuNow() {
    ModalUi ui;
    return pressPresets({}, ui);
  }

  // Names come back in file order, which is how the tests check the order of a save. For
  // "Name=Clean\r" at offset 0 the return is at 10, so 10 - 0 - 5 = 5 characters are taken.
  std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    std::string text = readAll(path);
    for (size_t at = text.find("Name="); at != std::string::npos; at = text.find("Name=", at + 1)) {
      // "PluginName=" also contains "Name=", but there the character before the match is an "n"
      // and not a line feed. Only a key that starts its line counts.
      if (at > 0 && text[at - 1] != '\n') continue;  // PluginName
      names.push_back(text.substr(at + 5, text.find('\r', at) - at - 5));
    }
    return names;
  }

  HWND editor = nullptr;
  HWND button = nullptr;
  std::string folder;
  std::string path;
  std::unique_ptr<PresetLibrary> library;
  presets::FileDialogMemory fileDialogs;
  // Calls pile up over all runs of one test, so a test that checks a second choice clears them
  // first.
  FakeEditor fake;
  std::vector<testhost::MenuEntry> seenMenu;
};

// --- The presets menu --------------------------------------------------------------------------

TEST_F(PresetDialogsTest, MenuOfEmptyAndFullLibraries) {
  // With no presets and none current, just the two fixed commands remain, without a separator or
  // an update entry.
  open({});
  EXPECT_EQ(menuNow(), "Add Preset...\nPreset Manager...\n");

  open(kLibrary);
  library->SetCurrentPresetId(idOf("Fast"));
  // Making Fast current brings in the update entry and the mark. Banks come before the presets
  // without a bank, and names are sorted within each, so Fast precedes Slow although the file has
  // them the other way round.
  EXPECT_EQ(menuNow(),
            "Add Preset...\n"
            "Update Preset: Fast...\n"
            "Preset Manager...\n"
            "---\n"
            "Funk >\n"
            "  (*) Fast\n"
            "  Slow\n"
            "funk >\n"
            "  Quack\n"
            "Rock >\n"
            "  Bright\n"
            "Clean\n"
            "Old\n");
}

TEST_F(PresetDialogsTest, ChoosingAnOldPresetAppliesItWithFullMixAndMarksIt) {
  open(kLibrary);
  ModalUi ui;
  pressPresets({"Old"}, ui);
  const std::vector<std::vector<int32_t>> expected = {
      {2, 40, 50, 74, -11, 2020, 25, -20, 120, 200, 300, -200, 120, 100}};
  EXPECT_EQ(fake.applied, expected);
  EXPECT_EQ(library->GetCurrentPresetId(), idOf("Old"));
  std::string next = menuNow();
  EXPECT_NE(next.find("Update Preset: Old...\n"), std::string::npos) << next;
  EXPECT_NE(next.find("(*) Old\n"), std::string::npos) << next;

  // Through a submenu, a version 3 preset brings its own Mix.
  fake.applied.clear();
  ModalUi again;
  pressPresets({"funk", "Quack"}, again);
  ASSERT_EQ(fake.applied.size(), 1u);
  EXPECT_EQ(fake.applied[0][13], 90);
}

TEST_F(PresetDialogsTest, NothingChosenAppliesNothing) {
  open(kLibrary);
  menuNow();
  EXPECT_TRUE(fake.applied.empty());
  EXPECT_EQ(library->GetCurrentPresetId(), -1);
}

TEST_F(PresetDialogsTest, UpdateAsksThenRewritesTheFileSorted) {
  // A file out of order: the save puts it into the library's order.
  std::vector<Preset> unsorted = {kLibrary[4], kLibrary[0], kLibrary[5]};
  open(unsorted);
  const std::string before = readAll(path);
  library->SetCurrentPresetId(idOf("Clean"));

  ModalUi no;
  presetsMenu(no, {"Update Preset: Clean..."});
  no.messageBox(IDNO);
  run(no);
  EXPECT_EQ(readAll(path), before);
  ASSERT_EQ(no.messages.size(), 1u);
  EXPECT_EQ(no.messages[0].caption, kCaption);
  EXPECT_EQ(no.messages[0].text,
            "Would you like to update the stored parameters for\nthe \"Clean\" preset with the "
            "current settings?");

  ModalUi yes;
  presetsMenu(yes, {"Update Preset: Clean..."});
  yes.messageBox(IDYES);
  run(yes);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Slow", "Bright", "Clean"}));
  std::string text = readAll(path);
  EXPECT_NE(text.find("[Preset3]\r\nVersion=3\r\nName=Clean\r\nBank=\r\nData=" +
                      std::string(kCaptured) + "\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(fake.applied.empty());  // updating applies nothing
}

TEST_F(PresetDialogsTest, AddFromTheMenu) {
  open(kLibrary);
  // Cancel still rewrites the file: in the library's order, so the file, meanwhile reordered by
  // hand, changes.
  writeAll(path, presetFile({kLibrary.rbegin(), kLibrary.rend()}));
  ModalUi cancel;
  presetsMenu(cancel, {"Add Preset..."});
  std::vector<std::string> banks;
  cancel.dialog([&](HWND d) {
    EXPECT_EQ(testhost::windowText(d), "Add kv:Wahwah preset");
    HWND combo = GetDlgItem(d, 1513);
    for (int i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
      char text[128] = {};
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      banks.push_back(text);
    }
    testhost::pressButton(d, IDCANCEL);
  });
  run(cancel);
  EXPECT_EQ(banks, (std::vector<std::string>{"Funk", "Rock"}));
  EXPECT_EQ(fileNames(),
            (std::vector<std::string>{"Fast", "Quack", "Slow", "Bright", "Clean", "Old"}));

  // An empty name is refused and the dialog stays; the typed bank joins funk's case-blind bank
  // in the file's order but keeps its own letters.
  ModalUi add;
  presetsMenu(add, {"Add Preset..."});
  add.dialog([](HWND d) { testhost::pressButton(d, IDOK); }).messageBox(IDOK).dialog([](HWND d) {
    testhost::setItemText(d, 1511, "Added");
    testhost::setItemText(d, 1513, "FUNK");
    testhost::pressButton(d, IDOK);
  });
  run(add);
  ASSERT_EQ(add.messages.size(), 1u);
  EXPECT_EQ(add.messages[0].text, "Unable to add preset because no name was specified.");
  EXPECT_EQ(fileNames(),
            (std::vector<std::string>{"Added", "Fast", "Quack", "Slow", "Bright", "Clean", "Old"}));
  EXPECT_NE(readAll(path).find("Name=Added\r\nBank=FUNK\r\nData=" + std::string(kCaptured)),
            std::string::npos);
  EXPECT_EQ(library->GetCurrentPresetId(), idOf("Added"));
  std::string next = menuNow();
  EXPECT_NE(next.find("FUNK >\n  (*) Added\n"), std::string::npos) << next;
  EXPECT_TRUE(fake.applied.empty());
}

// --- The preset manager ------------------------------------------------------------------------

// Opens the manager from the menu; `act` runs on it.
class ManagerTest : public PresetDialogsTest {
 protected:
  // Used for the manager's first appearance, this stores its handles before `act` runs. When
  // control returns to the manager after a message box or another dialog, the tests queue a plain
  // ui.dialog and go on using the same `tree`, since the manager stayed open underneath.
  void manage(ModalUi& ui, std::function<void(HWND)> act) {
    ui.dialog([this, act](HWND d) {
      managerDialog = d;
      tree = GetDlgItem(d, 1510);
      act(d);
    });
  }
  HWND managerDialog = nullptr;
  HWND tree = nullptr;
};

TEST_F(ManagerTest, OpensOnTheCurrentPresetInsideItsBank) {
  open(kLibrary);
  library->SetCurrentPresetId(idOf("Slow"));
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string outline;
  bool enabled[4] = {};
  manage(ui, [&](HWND d) {
    EXPECT_EQ(testhost::windowText(d), "kv:Wahwah Preset Manager");
    EXPECT_NE(SendMessageA(d, WM_GETICON, ICON_SMALL, 0), 0);
    RECT mine, owner;
    GetWindowRect(d, &mine);
    GetWindowRect(editor, &owner);
    EXPECT_EQ(mine.left, owner.left + ((owner.right - owner.left) - (mine.right - mine.left)) / 2);
    EXPECT_EQ(mine.top, owner.top + ((owner.bottom - owner.top) - (mine.bottom - mine.top)) / 2);
    // Images by role: the top item, a bank (closed, open when selected), a preset.
    auto images = [&](std::vector<std::string> at) {
      TVITEMA item = {};
      item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      item.hItem = testhost::findTreeItem(tree, at);
      TreeView_GetItem(tree, &item);
      return std::make_pair(item.iImage, item.iSelectedImage);
    };
    EXPECT_EQ(images({}), std::make_pair(0, 0));
    EXPECT_EQ(images({"Rock"}), std::make_pair(2, 3));
    EXPECT_EQ(images({"Rock", "Bright"}), std::make_pair(1, 1));
    EXPECT_EQ(ImageList_GetImageCount(TreeView_GetImageList(tree, TVSIL_NORMAL)), 4);
    outline = testhost::treeOutline(tree);
    int i = 0;
    for (int id : {1503, 1504, 1502, 1512}) enabled[i++] = testhost::isItemEnabled(d, id);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  EXPECT_EQ(outline,
            "Available kv:Wahwah presets +\n"
            "  Funk +\n"
            "    Fast\n"
            "    Quack\n"
            "    *Slow\n"
            "  Rock -\n"
            "    Bright\n"
            "  Clean\n"
            "  Old\n");
  for (bool e : enabled) EXPECT_TRUE(e);
  EXPECT_EQ(library->SessionWindow(), nullptr);
}

// The manager's own questions go through the library's messages like the library's, owned by
// the manager (not by the editor window it disabled) and captioned as the library's.
TEST_F(ManagerTest, LeavingAfterAnAddAsksThroughTheLibrarysMessages) {
  struct Shown {
    HWND owner;
    std::string text;
    std::string caption;
    presets::MessageIcon icon;
    presets::MessageButtons buttons;
  };
  struct RecordedMessages : presets::PresetMessages {
    presets::Answer show(void* owner, const char* text, const char* caption,
                         presets::MessageIcon icon, presets::MessageButtons buttons) override {
      shown.push_back({static_cast<HWND>(owner), text, caption, icon, buttons});
      return presets::Answer::No;
    }
    std::vector<Shown> shown;
  } messages;
  open(kLibrary, &messages);
  const std::string before = readAll(path);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  HWND manager = nullptr;
  manage(ui, [&](HWND d) {
    manager = d;
    testhost::pressButton(d, 1501);
  });
  ui.dialog([&](HWND d) {
    testhost::setItemText(d, 1511, "New One");
    testhost::pressButton(d, IDOK);
  });
  ui.dialog([&](HWND d) { testhost::pressButton(d, IDCANCEL); });  // Escape: No, not saved
  run(ui);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].owner, manager);
  EXPECT_EQ(messages.shown[0].text, "Save changes before exiting the Preset Manager?");
  EXPECT_EQ(messages.shown[0].caption, kCaption);
  EXPECT_EQ(messages.shown[0].icon, presets::MessageIcon::Question);
  EXPECT_EQ(messages.shown[0].buttons, presets::MessageButtons::YesNoCancel);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(idOf("New One"), 0);
  EXPECT_EQ(library->SessionWindow(), nullptr);
}

// No preset is current, so the manager opens with the top item selected and the Delete key there
// means the whole list. Button 1514 then leaves without the save question that Escape brings, and
// both the library and the file are as before.
TEST_F(ManagerTest, CancelAfterDeletingEverythingRestoresAll) {
  open(kLibrary);
  const std::string before = readAll(path);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string emptied;
  bool deleteEnabled = true;
  manage(ui, [&](HWND) { testhost::postKey(tree, VK_DELETE); });  // the top item is selected
  ui.messageBox(IDYES).dialog([&](HWND d) {
    emptied = testhost::treeOutline(tree);
    deleteEnabled = testhost::isItemEnabled(d, 1504);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  ASSERT_GE(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Are you sure you want to delete ALL the kv:Wahwah banks and presets?");
  EXPECT_EQ(emptied, "*Available kv:Wahwah presets\n");
  EXPECT_FALSE(deleteEnabled);
  EXPECT_EQ(library->presets.size(), kLibrary.size());
  EXPECT_EQ(readAll(path), before);
}

TEST_F(ManagerTest, DeletingAPresetWithANextSiblingRemovesOnlyItsItem) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string after;
  manage(ui, [&](HWND d) {
    // Rock is opened by hand as a marker. A rebuilt tree would show it closed again, so finding it
    // open afterwards proves that just the one item was removed. The selection passes to Quack,
    // the next sibling.
    TreeView_Expand(tree, testhost::findTreeItem(tree, {"Rock"}), TVE_EXPAND);
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Funk", "Fast"}));
    testhost::pressButton(d, 1504);
  });
  ui.messageBox(IDYES).dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, IDOK);  // save
  });
  run(ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Do you want to delete the kv:Wahwah preset \"Fast\"?");
  // Rock stays open: the tree was not rebuilt.
  EXPECT_EQ(after,
            "Available kv:Wahwah presets +\n  Funk +\n    *Quack\n    Slow\n  Rock +\n    Bright\n"
            "  Clean\n  Old\n");
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Quack", "Slow", "Bright", "Clean", "Old"}));
}

// Old has no next sibling, and Bright is the only preset in Rock, so neither deletion can hand the
// selection on. The rebuilt tree has the top item selected and the remaining bank closed, and Rock
// disappears with its last preset.
TEST_F(ManagerTest, DeletingTheLastPresetOfABankRebuildsTheTree) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string after;
  manage(ui, [&](HWND d) {
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Old"}));
    testhost::pressButton(d, 1504);
  });
  ui.messageBox(IDYES).dialog([&](HWND d) {
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Rock", "Bright"}));
    testhost::pressButton(d, 1504);
  });
  ui.messageBox(IDYES).dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  EXPECT_EQ(after,
            "*Available kv:Wahwah presets +\n  Funk -\n    Fast\n    Quack\n    Slow\n"
            "  Clean\n");
}

TEST_F(ManagerTest, ContextMenusOfTheTopItemAndOfAPresetInABank) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::vector<testhost::MenuEntry> topMenu;
  std::vector<testhost::MenuEntry> presetMenu;
  std::string after;
  // The top item stands for no single preset, so its menu has Update and Rename disabled, shown as
  // "~", and no way to move anything.
  manage(ui, [&](HWND) { testhost::rightClickTreeItem(tree, TreeView_GetRoot(tree)); });
  ui.menu({}, &topMenu);
  ui.dialog([&](HWND) {
    // Funk is opened so that its items can be clicked. It is closed in the later outline because
    // the move rebuilds the tree, which opens just the bank that received the preset.
    TreeView_Expand(tree, testhost::findTreeItem(tree, {"Funk"}), TVE_EXPAND);
    testhost::rightClickTreeItem(tree, testhost::findTreeItem(tree, {"Funk", "Slow"}));
  });
  // The targets leave out the preset's own bank, compared without case: neither Funk nor funk is
  // offered for Slow. "to Root" is there because Slow is in a bank.
  ui.menu({"Move Preset", "Rock"}, &presetMenu);
  ui.dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  EXPECT_EQ(testhost::menuOutline(topMenu), "Add...\n~Update...\n~Rename...\nDelete\n");
  EXPECT_EQ(testhost::menuOutline(presetMenu),
            "Add...\nUpdate...\nRename...\nDelete\n---\nMove Preset >\n  to Root\n"
            "  to New Bank...\n  ---\n  Rock\n");
  EXPECT_EQ(after,
            "Available kv:Wahwah presets +\n  Funk -\n    Fast\n    Quack\n  Rock +\n"
            "    Bright\n    *Slow\n  Clean\n  Old\n");
  // Cancel put the moved preset back.
  EXPECT_EQ(std::string(library->FindPreset(idOf("Slow"))->bankName), "Funk");
}

// Deleting through the context menu asks the same question as the button, and works on the item
// that was right-clicked, not on the top item that was selected when the manager opened.
TEST_F(ManagerTest, ContextMenuCommandsActAsTheButtons) {
  open(kLibrary);
  ModalUi ui;
  std::string after;
  presetsMenu(ui, {"Preset Manager..."});
  manage(ui,
         [&](HWND) { testhost::rightClickTreeItem(tree, testhost::findTreeItem(tree, {"Old"})); });
  ui.menu({"Delete"});
  ui.messageBox(IDYES);
  ui.dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Do you want to delete the kv:Wahwah preset \"Old\"?");
  EXPECT_EQ(after,
            "*Available kv:Wahwah presets +\n  Funk -\n    Fast\n    Quack\n    Slow\n"
            "  Rock -\n    Bright\n  Clean\n");
}

TEST_F(ManagerTest, MovingATopLevelPresetToANewBankThenEscapeSaves) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::vector<testhost::MenuEntry> moveMenu;
  std::string caption;
  manage(ui,
         [&](HWND) { testhost::rightClickTreeItem(tree, testhost::findTreeItem(tree, {"Old"})); });
  ui.menu({"Move Preset", "to New Bank..."}, &moveMenu);
  ui.dialog([&](HWND d) {
    caption = testhost::windowText(d);
    testhost::pressButton(d, IDOK);  // empty: refused
  });
  ui.messageBox(IDOK).dialog([&](HWND d) {
    testhost::setItemText(d, 1513, "Vintage");
    testhost::pressButton(d, IDOK);
  });
  // IDCANCEL is what Escape sends, and unlike button 1514 it does not drop changes silently. Yes
  // saves and closes.
  ui.dialog([&](HWND d) { testhost::pressButton(d, IDCANCEL); });  // Escape: changes asked about
  ui.messageBox(IDYES);
  run(ui);
  EXPECT_EQ(caption, "Move preset \"Old\" to new bank");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text,
            "Unable to move preset to new bank because no bank name was specified.");
  EXPECT_EQ(ui.messages[1].text, "Save changes before exiting the Preset Manager?");
  EXPECT_EQ(ui.messages[1].buttons.size(), 3u);
  // A top-level preset has no "to Root".
  std::string outline = testhost::menuOutline(moveMenu);
  EXPECT_NE(outline.find("Move Preset >\n  to New Bank...\n  ---\n  Funk\n  Rock\n"),
            std::string::npos)
      << outline;
  // Old now belongs to Vintage, which sorts after Rock, and presets without a bank still come
  // last, so Old moves ahead of Clean.
  EXPECT_EQ(fileNames(),
            (std::vector<std::string>{"Fast", "Quack", "Slow", "Bright", "Old", "Clean"}));
}

// "FUNK" matches the existing Funk without regard to case, so Bright joins Fast, Quack and Slow
// under one item that shows the newly typed spelling. The merge itself is not asked about: the one
// message is the refusal of the empty name.
TEST_F(ManagerTest, RenamingABankMergesItIntoAnother) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string caption, field, after;
  manage(ui, [&](HWND d) {
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Rock"}));
    testhost::pressButton(d, 1502);
  });
  ui.dialog([&](HWND d) {
    caption = testhost::windowText(d);
    field = testhost::itemText(d, 1511);
    testhost::setItemText(d, 1511, "");
    testhost::pressButton(d, IDOK);  // refused, the dialog stays
  });
  ui.messageBox(IDOK).dialog([&](HWND d) {
    testhost::setItemText(d, 1511, "FUNK");
    testhost::pressButton(d, IDOK);
  });
  ui.dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  EXPECT_EQ(caption, "Rename kv:Wahwah bank");
  EXPECT_EQ(field, "Rock");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Unable to rename preset because you did not specify any name.");
  EXPECT_EQ(after,
            "*Available kv:Wahwah presets +\n  FUNK -\n    Bright\n    Fast\n    Quack\n"
            "    Slow\n  Clean\n  Old\n");
}

TEST_F(ManagerTest, DoubleClickAfterChangesAnsweredNoAppliesThePresetAsItWas) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  manage(ui, [&](HWND d) {
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Clean"}));
    testhost::pressButton(d, 1503);  // update
  });
  ui.messageBox(IDYES).dialog(
      [&](HWND) { testhost::doubleClickTreeItem(tree, testhost::findTreeItem(tree, {"Clean"})); });
  ui.messageBox(IDNO);
  run(ui);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, "Save changes before exiting the Preset Manager?");
  ASSERT_EQ(fake.applied.size(), 1u);
  EXPECT_EQ(fake.applied[0][1], 0);  // Clean's own Wah, not the captured 10
  EXPECT_EQ(library->GetCurrentPresetId(), idOf("Clean"));
}

TEST_F(ManagerTest, AddedPresetIsGoneAfterCancel) {
  open(kLibrary);
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string after;
  manage(ui, [&](HWND d) { testhost::pressButton(d, 1501); });
  ui.dialog([&](HWND d) {
    testhost::setItemText(d, 1511, "New One");
    testhost::pressButton(d, IDOK);
  });
  ui.dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  EXPECT_NE(after.find("  *New One\n"), std::string::npos) << after;
  // The added preset is removed by the cancel, so it must not be left as the current one either.
  // An update entry in the menu would show that it was.
  EXPECT_EQ(menuNow().find("Update Preset"), std::string::npos);
}

// --- Import and export -------------------------------------------------------------------------

// Types a path into a file dialog and confirms it.
void chooseFile(HWND dialog, const std::string& file) {
  HWND name = GetDlgItem(dialog, 0x47C);  // the explorer style's file name box
  if (!name) name = GetDlgItem(dialog, 0x480);
  SetWindowTextA(name, file.c_str());
  testhost::pressButton(dialog, IDOK);
}

TEST_F(ManagerTest, ExportOfOnePresetKeepsTheOtherSectionsOfTheTarget) {
  open(kLibrary);
  const std::string target = folder + "\\three.ini";
  writeAll(target, presetFile({kLibrary[0], kLibrary[1], kLibrary[2]}));
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  manage(ui, [&](HWND d) {
    TreeView_SelectItem(tree, testhost::findTreeItem(tree, {"Clean"}));
    testhost::pressButton(d, 1512);
  });
  std::string title;
  ui.dialog([&](HWND d) {
    title = testhost::windowText(d);
    chooseFile(d, target);
  });
  ui.messageBox(IDYES);                                            // replace the existing file
  ui.dialog([&](HWND d) { testhost::pressButton(d, IDCANCEL); });  // no changes: no question
  run(ui);
  EXPECT_EQ(title, "Export preset");
  EXPECT_EQ(fileDialogs.exportDialogUses, 1);
  std::string text = readAll(target);
  EXPECT_NE(text.find("[Preset1]\r\nVersion=3\r\nName=Clean\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Preset2]\r\nVersion=3\r\nName=Fast\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Preset3]\r\nVersion=3\r\nName=Quack\r\n"), std::string::npos) << text;
}

// The foreign file also holds Slow, yet it brings no duplicate question: the class id is checked
// before any preset is looked at. In the mixed file, No skips Slow alone and the import goes on to
// Fresh, which opens a new Jazz bank.
TEST_F(ManagerTest, ImportRefusesAnotherPluginsFileAndAsksAboutDuplicates) {
  open(kLibrary);
  const std::string foreign = folder + "\\foreign.ini";
  writeAll(foreign, presetFile({kLibrary[0]}, "SOFTWARE\\Classes\\CLSID\\{other}"));
  const std::string mixed = folder + "\\mixed.ini";
  writeAll(mixed, presetFile({kLibrary[0], {3, "Fresh", "Jazz", "1,2,3"}}));
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  std::string after;
  manage(ui, [&](HWND d) { testhost::pressButton(d, 1500); });
  ui.dialog([&](HWND d) { chooseFile(d, foreign); });
  ui.messageBox(IDOK);
  ui.dialog([&](HWND d) { testhost::pressButton(d, 1500); });
  ui.dialog([&](HWND d) { chooseFile(d, mixed); });
  ui.messageBox(IDNO);  // Slow is already there
  ui.dialog([&](HWND d) {
    after = testhost::treeOutline(tree);
    testhost::pressButton(d, 1514);
  });
  run(ui);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text,
            "The preset file you are trying to import does not contain data for this plug-in.");
  EXPECT_EQ(ui.messages[1].text,
            "The preset \"Slow\" you are importing already exists in the kv:Wahwah preset "
            "list.\nDo you want to add it anyway?");
  EXPECT_EQ(after,
            "*Available kv:Wahwah presets +\n  Funk -\n    Fast\n    Quack\n    Slow\n"
            "  Jazz -\n    Fresh\n  Rock -\n    Bright\n  Clean\n  Old\n");
}

// The buffer starts zeroed, so a dialog that writes nothing into it gives an empty string, which
// matches none of the expected folders.
std::string dialogFolder(HWND dialog) {
  char shown[MAX_PATH] = {};
  SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof shown, reinterpret_cast<LPARAM>(shown));
  return shown;
}

TEST_F(ManagerTest, FileDialogsOpenInThePresetFolderUntilTheirFirstConfirmedUse) {
  open(kLibrary);
  // Somewhere else to choose files in, and a working folder that is neither: a dialog that
  // fell back to the working folder would show it.
  const std::string other = folder + "_other";
  CreateDirectoryA(other.c_str(), nullptr);
  const std::string incoming = other + "\\incoming.ini";
  writeAll(incoming, presetFile({{3, "Fresh", "Jazz", "1,2,3"}}));
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  char working[MAX_PATH];
  GetCurrentDirectoryA(sizeof working, working);
  SetCurrentDirectoryA(temp);

  struct Use {
    bool save;
    const char* choose;  // a file name in `other`, or null to cancel
    const std::string* expectedFolder;
    int importUses;  // the counters after the dialog
    int exportUses;
  };
  const Use uses[] = {
      {false, nullptr, &folder, 0, 0},         // cancelled: still the first use
      {false, "incoming.ini", &folder, 1, 0},  // the first confirmed import
      {false, nullptr, &other, 1, 0},          // from then on the folder last used
      {true, nullptr, &folder, 1, 0},          // export counts on its own
      {true, "out.ini", &folder, 1, 1},       {true, nullptr, &other, 1, 1},
  };
  std::vector<std::string> shown(std::size(uses));
  std::vector<std::pair<int, int>> counters(std::size(uses));
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."});
  manage(ui, [](HWND d) { testhost::pressButton(d, 1500); });
  for (size_t i = 0; i < std::size(uses); ++i) {
    ui.dialog([&, i](HWND d) {
      shown[i] = dialogFolder(d);
      if (uses[i].choose) {
        HWND name = GetDlgItem(d, 0x47C);
        if (!name) name = GetDlgItem(d, 0x480);
        SetWindowTextA(name, (other + "\\" + uses[i].choose).c_str());
        testhost::pressButton(d, IDOK);
      } else {
        testhost::pressButton(d, IDCANCEL);
      }
    });
    // Back in the manager: the counters, then the next dialog's button.
    ui.dialog([&, i](HWND d) {
      counters[i] = {fileDialogs.importDialogUses, fileDialogs.exportDialogUses};
      if (i + 1 < std::size(uses)) {
        testhost::pressButton(d, uses[i + 1].save ? 1512 : 1500);
      } else {
        testhost::pressButton(d, 1514);
      }
    });
  }
  run(ui);
  SetCurrentDirectoryA(working);
  for (size_t i = 0; i < std::size(uses); ++i) {
    EXPECT_EQ(_stricmp(shown[i].c_str(), uses[i].expectedFolder->c_str()), 0)
        << "dialog " << i << " showed " << shown[i];
    EXPECT_EQ(counters[i], std::make_pair(uses[i].importUses, uses[i].exportUses))
        << "dialog " << i;
  }
  DeleteFileA(incoming.c_str());
  DeleteFileA((other + "\\out.ini").c_str());
  RemoveDirectoryA(other.c_str());
}

}  // namespace
