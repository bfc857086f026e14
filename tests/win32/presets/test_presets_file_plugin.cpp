// The preset file's safety through the real plug-in: a file another program holds open while the
// editor opens, and a current preset that another instance removed while the editor was closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "class_id.h"
#include "editor_host.h"
#include "modal_ui.h"
#include "vst_host.h"

using testhost::EditorHost;
using testhost::HostedEffect;
using testhost::ModalUi;
using testhost::PluginLibrary;

namespace {

constexpr int kPresetsButton = 10115;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kHeader =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID
    "\r\nDefaultPreset=1\r\n";
const std::string kFast =
    "Version=3\r\nName=Fast\r\nBank=\r\nData=1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,"
    "100\r\n";
const std::string kOld =
    "Version=3\r\nName=Old\r\nBank=\r\nData=2,40,500,74,-11,2020,25,-20,120,200,300,-200,120,"
    "30\r\n";

class PresetFileThroughPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder = std::string(temp) + "wahwah_preset_file_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    path = folder + "\\kvWahwahVST.ini";
    write(kHeader + "[Preset1]\r\n" + kFast + "[Preset2]\r\n" + kOld);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, presets::kClassIdKey, 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "PluginPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
    host = std::make_unique<HostedEffect>(library);
    ASSERT_NE(host->effect(), nullptr);
    host->startUp();
    editor = std::make_unique<EditorHost>(*host);
  }

  void TearDown() override {
    editor.reset();
    host.reset();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, presets::kClassIdKey, 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
      RegDeleteValueA(key, "PluginPath");
      RegCloseKey(key);
    }
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
  }

  void write(const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // The user's press on Presets, answered by `ui`; the menu's outline.
  std::string pressPresets(ModalUi& ui) {
    HWND button = editor->control(kPresetsButton);
    testhost::activate(editor->frame());
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
    editor->pump();
    return testhost::menuOutline(seenMenu);
  }
  std::string lookAtMenu() {
    ModalUi ui;
    ui.menu({}, &seenMenu);
    return pressPresets(ui);
  }
  // "Add Preset..." with `name`; `answer` for a message box the save shows (0: none).
  std::string addPreset(const std::string& name, ModalUi& ui, int answer = 0) {
    ui.menu({"Add Preset..."}, &seenMenu).dialog([name](HWND d) {
      testhost::setItemText(d, 1511, name);
      testhost::pressButton(d, IDOK);
    });
    if (answer) ui.messageBox(answer);
    return pressPresets(ui);
  }

  std::string folder;
  std::string path;
  PluginLibrary library;
  std::unique_ptr<HostedEffect> host;
  std::unique_ptr<EditorHost> editor;
  std::vector<testhost::MenuEntry> seenMenu;
};

TEST_F(PresetFileThroughPlugin, FileHeldOpenAtOpeningIsNeverWrittenOver) {
  const std::string before = readAll(path);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(editor->open());
  ModalUi refused;
  std::string menu = addPreset("Mine", refused, IDOK);
  EXPECT_EQ(menu, "Add Preset...\nPreset Manager...\n---\n~The preset file could not be read\n");
  ASSERT_EQ(refused.messages.size(), 1u) << refused.report();
  EXPECT_NE(refused.messages[0].text.find("could not be read, so the presets were not saved"),
            std::string::npos)
      << refused.messages[0].text;
  CloseHandle(held);
  EXPECT_EQ(readAll(path), before);

  // Once the file reads again, its presets are back in the menu beside the one added meanwhile,
  // and the next save keeps them all.
  menu = lookAtMenu();
  EXPECT_EQ(menu,
            "Add Preset...\nUpdate Preset: Mine...\nPreset Manager...\n---\nFast\n(*) Mine\nOld\n");
  ModalUi saved;
  addPreset("Second", saved);
  EXPECT_TRUE(saved.messages.empty()) << saved.report();
  const std::string text = readAll(path);
  for (const char* name : {"Name=Fast\r\n", "Name=Old\r\n", "Name=Mine\r\n", "Name=Second\r\n"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name << text;
  }
}

TEST_F(PresetFileThroughPlugin, CurrentPresetRemovedElsewhereIsNotReplacedByAnother) {
  ASSERT_TRUE(editor->open());
  {
    ModalUi ui;
    ui.menu({"Old"}, &seenMenu);
    pressPresets(ui);
  }
  editor->close();
  // Another instance removes "Old" and adds a preset before the remaining one.
  write(kHeader + "[Preset1]\r\n" + kFast + "[Preset2]\r\n" +
        "Version=3\r\nName=Added\r\nBank=\r\nData=1,2,3\r\n");
  ASSERT_TRUE(editor->open());
  const std::string menu = lookAtMenu();
  EXPECT_EQ(menu, "Add Preset...\nPreset Manager...\n---\nAdded\nFast\n");
}

}  // namespace
