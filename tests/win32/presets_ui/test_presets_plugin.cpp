// The presets menu and the preset manager through the real plug-in: a host loads the DLL, opens
// the editor, and the user presses Presets; the preset file sits in a temporary folder that the
// registry names as the plug-in's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "class_id.h"
#include "editor_host.h"
#include "modal_ui.h"
#include "preset_file_fixture.h"
#include "vst_host.h"

using testhost::EditorHost;
using testhost::HostedEffect;
using testhost::ModalUi;
using testhost::PluginLibrary;

namespace {

constexpr int kPresetsButton = 10115;
constexpr int kUndoButton = 10111;

using presetfile::readAll;

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

const char* const kFile =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID
    "\r\nDefaultPreset=1\r\n"
    "[Preset1]\r\nVersion=2\r\nName=Old\r\nBank=\r\n"
    "Data=2,40,50,74,-11,2020,25,-20,120,200,300,-200,120,30\r\n"
    "[Preset2]\r\nVersion=3\r\nName=Slow\r\nBank=Funk\r\n"
    "Data=0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90\r\n"
    "[Preset3]\r\nVersion=3\r\nName=Fast\r\nBank=funk\r\n"
    "Data=1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,100\r\n";

class PresetsThroughPlugin : public presetfile::PresetFileThroughPlugin {
 protected:
  std::string presetFolder() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "wahwah_plugin_presets_" + std::to_string(GetCurrentProcessId());
  }
  std::string initialFile() override { return kFile; }

  void SetUp() override {
    PresetFileThroughPlugin::SetUp();
    ASSERT_TRUE(editor->open());
    host->clearCalls();
  }

  // The Presets menu answered with `menuPath`, first of what `ui` expects.
  ModalUi& presetsMenu(ModalUi& ui, std::vector<std::string> menuPath) {
    ui.menu(std::move(menuPath), &seenMenu);
    return ui;
  }
  // The user's press on Presets, answered by `ui`; the menu's outline.
  std::string run(ModalUi& ui) {
    HWND button = editor->control(kPresetsButton);
    testhost::activate(editor->frame());
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
    editor->pump();
    return testhost::menuOutline(seenMenu);
  }
  std::string pressPresets(std::vector<std::string> menuPath) {
    ModalUi ui;
    presetsMenu(ui, std::move(menuPath));
    return run(ui);
  }

  std::vector<std::string> displays() {
    std::vector<std::string> all;
    for (int i = 0; i < 14; ++i) all.push_back(host->paramDisplay(i));
    return all;
  }
};

TEST_F(PresetsThroughPlugin, OldPresetIsAppliedClampedWithFullMixAndUndoneInOneStep) {
  const std::vector<std::string> before = displays();
  std::string menu = pressPresets({"Old"});
  EXPECT_EQ(menu, "Add Preset...\nPreset Manager...\n---\nfunk >\n  Fast\nFunk >\n  Slow\nOld\n");
  std::vector<std::string> after = displays();
  EXPECT_EQ(after[0], "Triggered");
  EXPECT_EQ(after[1], "40");
  EXPECT_EQ(after[2], "100");   // a Low Freq of 50 comes in at the parameter's limit
  EXPECT_EQ(after[13], "100");  // version 2: no Mix of its own
  EXPECT_EQ(host->countCalls(audioMasterAutomate), 14);

  std::string next = pressPresets({});
  EXPECT_NE(next.find("Update Preset: Old...\n"), std::string::npos) << next;
  EXPECT_NE(next.find("(*) Old\n"), std::string::npos) << next;

  SendMessageA(editor->control(kUndoButton), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(editor->control(kUndoButton), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  editor->pump();
  EXPECT_EQ(displays(), before);
}

TEST_F(PresetsThroughPlugin, AddedPresetStoresTheEffectsParametersInTheFile) {
  ModalUi ui;
  presetsMenu(ui, {"Add Preset..."}).dialog([](HWND d) {
    testhost::setItemText(d, 1511, "Mine");
    testhost::pressButton(d, IDOK);
  });
  run(ui);
  std::string text = readAll(path);
  EXPECT_NE(text.find("Version=3\r\nName=Mine\r\nBank=\r\n"
                      "Data=1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100\r\n"),
            std::string::npos)
      << text;
  // The new preset is current in this window.
  std::string menu = pressPresets({});
  EXPECT_NE(menu.find("Update Preset: Mine...\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("(*) Mine\n"), std::string::npos) << menu;
  // A new window loads it again from the file, still the current one.
  editor->close();
  ASSERT_TRUE(editor->open());
  menu = pressPresets({});
  EXPECT_NE(menu.find("(*) Mine\n"), std::string::npos) << menu;
}

// What the menu applies is what a capture reads back: each of the 14 integers reaches its own
// parameter.
TEST_F(PresetsThroughPlugin, AppliedPresetIsCapturedBackUnchanged) {
  struct Case {
    std::vector<std::string> menuPath;
    const char* data;
  };
  const Case cases[] = {
      {{"Funk", "Slow"}, "0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90"},
      {{"funk", "Fast"}, "1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,100"},
  };
  int n = 0;
  for (const Case& c : cases) {
    pressPresets(c.menuPath);
    const std::string name = "Copy" + std::to_string(++n);
    ModalUi ui;
    presetsMenu(ui, {"Add Preset..."}).dialog([&](HWND d) {
      testhost::setItemText(d, 1511, name.c_str());
      testhost::pressButton(d, IDOK);
    });
    run(ui);
    std::string text = readAll(path);
    EXPECT_NE(text.find("Name=" + name + "\r\nBank=\r\nData=" + c.data + "\r\n"), std::string::npos)
        << text;
  }
}

TEST_F(PresetsThroughPlugin, CurrentPresetStaysMarkedAfterTheFileWasResorted) {
  pressPresets({"Old"});
  // "Add Preset..." then Cancel rewrites the file in sorted order: "Old" is no longer the file's
  // first preset, so it gets another identifier when the next window loads the file.
  ModalUi ui;
  presetsMenu(ui, {"Add Preset..."}).dialog([](HWND d) { testhost::pressButton(d, IDCANCEL); });
  run(ui);
  ASSERT_NE(readAll(path), kFile);
  editor->close();
  ASSERT_TRUE(editor->open());
  std::string menu = pressPresets({});
  EXPECT_NE(menu.find("Update Preset: Old...\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("(*) Old\n"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("(*) Fast"), std::string::npos) << menu;
}

TEST_F(PresetsThroughPlugin, DoubleClickInTheManagerAppliesThePreset) {
  ModalUi ui;
  presetsMenu(ui, {"Preset Manager..."}).dialog([](HWND d) {
    HWND tree = GetDlgItem(d, 1510);
    // One bank item for Funk and funk, named as its first preset writes it.
    HTREEITEM bank = testhost::findTreeItem(tree, {"funk"});
    TreeView_Expand(tree, bank, TVE_EXPAND);
    testhost::doubleClickTreeItem(tree, testhost::findTreeItem(tree, {"funk", "Slow"}));
  });
  run(ui);
  std::vector<std::string> after = displays();
  EXPECT_EQ(after[0], "Manual");
  EXPECT_EQ(after[1], "70");
  EXPECT_EQ(after[13], "90");
  EXPECT_EQ(readAll(path), kFile);  // nothing changed, nothing written
}

// The folder a file dialog shows, as the dialog itself reports it.
std::string dialogFolder(HWND dialog) {
  char shown[MAX_PATH] = {};
  SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof shown, reinterpret_cast<LPARAM>(shown));
  return shown;
}

// Types a file name into the system's open dialog and presses Open.
void chooseFile(HWND dialog, const std::string& file) {
  HWND name = GetDlgItem(dialog, 0x47C);  // the explorer style's file name box
  if (!name) name = GetDlgItem(dialog, 0x480);
  SetWindowTextA(name, file.c_str());
  testhost::pressButton(dialog, IDOK);
}

TEST_F(PresetsThroughPlugin, ImportInTheManagerAddsTheFilesPresetsAndSaveWritesThem) {
  // One preset equal to the library's Slow apart from the letters' case, one new in a new bank.
  const std::string imported = folder + "\\exchange.ini";
  extraFiles.push_back(imported);
  writeAll(
      imported,
      "[Plug-in]\r\nPluginName=other name\r\nCLSID=software\\classes\\clsid\\" KV_WAHWAH_CLASS_ID
      "\r\nDefaultPreset=2\r\n"
      "[Preset1]\r\nVersion=3\r\nName=SLOW\r\nBank=FUNK\r\n"
      "Data=0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90\r\n"
      "[Preset2]\r\nVersion=2\r\nName=Fresh\r\nBank=Jazz\r\n"
      "Data=1,20,300,74,-11,2020,25,-20,120,200,300,-200,120,60\r\n");
  ModalUi ui;
  std::string title;
  std::string shownFolder;
  std::string tree;
  presetsMenu(ui, {"Preset Manager..."}).dialog([](HWND d) { testhost::pressButton(d, 1500); });
  ui.dialog([&](HWND d) {
    title = testhost::windowText(d);
    shownFolder = dialogFolder(d);
    chooseFile(d, "exchange.ini");  // a bare name, in the folder the dialog opened in
  });
  ui.messageBox(IDYES);  // add SLOW although Slow is there
  ui.dialog([&](HWND d) {
    tree = testhost::treeOutline(GetDlgItem(d, 1510));
    testhost::pressButton(d, IDOK);  // Save
  });
  run(ui);
  EXPECT_EQ(title, "Import Preset(s)");
  EXPECT_EQ(_stricmp(shownFolder.c_str(), folder.c_str()), 0) << shownFolder;
  ASSERT_EQ(ui.messages.size(), 1u) << ui.report();
  EXPECT_EQ(ui.messages[0].text,
            "The preset \"SLOW\" you are importing already exists in the kv:Wahwah preset "
            "list.\nDo you want to add it anyway?");
  EXPECT_NE(tree.find("  Jazz -\n    Fresh\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("    Slow\n    SLOW\n"), std::string::npos) << tree;

  std::string text = readAll(path);
  EXPECT_NE(text.find("PluginName=kv:Wahwah\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Version=2\r\nName=Fresh\r\nBank=Jazz\r\n"
                      "Data=1,20,300,74,-11,2020,25,-20,120,200,300,-200,120,60\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Name=SLOW\r\nBank=FUNK\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Slow\r\nBank=Funk\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Preset5]\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[Preset6]"), std::string::npos) << text;
  // The new presets are in the menu of the next press.
  std::string menu = pressPresets({});
  EXPECT_NE(menu.find("Jazz >\n  Fresh\n"), std::string::npos) << menu;
}

}  // namespace
