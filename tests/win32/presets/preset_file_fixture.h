// The real plug-in with an editor, its preset file in a folder of the test's choosing (the
// registry's PluginPath points there), and the user's way to the Presets menu.
#pragma once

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
#include "tests/plugin_path_key.h"
#include "vst_host.h"

namespace presetfile {

constexpr int kPresetsButton = 10115;

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const std::string kHeader =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID
    "\r\nDefaultPreset=1\r\n";
inline const std::string kFast =
    "Version=3\r\nName=Fast\r\nBank=\r\nData=1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,"
    "100\r\n";
inline const std::string kOld =
    "Version=3\r\nName=Old\r\nBank=\r\nData=2,40,500,74,-11,2020,25,-20,120,200,300,-200,120,"
    "30\r\n";

class PresetFileThroughPlugin : public ::testing::Test {
 protected:
  // A folder of the test's own in the temporary folder, made here and removed at the end.
  virtual std::string presetFolder() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "wahwah_preset_file_" + std::to_string(GetCurrentProcessId());
  }

  // What the preset file holds when the test begins.
  virtual std::string initialFile() {
    return kHeader + "[Preset1]\r\n" + kFast + "[Preset2]\r\n" + kOld;
  }

  void SetUp() override {
    folder = presetFolder();
    CreateDirectoryA(folder.c_str(), nullptr);
    path = folder + "\\kvWahwahVST.ini";
    write(initialFile());
    ASSERT_TRUE(testhost::setPluginPath(folder));
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
    host = std::make_unique<testhost::HostedEffect>(library);
    ASSERT_NE(host->effect(), nullptr);
    host->startUp();
    editor = std::make_unique<testhost::EditorHost>(*host);
  }

  void TearDown() override {
    editor.reset();
    host.reset();
    testhost::clearPluginPath();
    DeleteFileA(path.c_str());
    for (const std::string& file : extraFiles) DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
  }

  void write(const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // The user's press on Presets, answered by `ui`; the menu's outline.
  std::string pressPresets(testhost::ModalUi& ui) {
    HWND button = editor->control(kPresetsButton);
    testhost::activate(editor->frame());
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
    editor->pump();
    return testhost::menuOutline(seenMenu);
  }
  std::string lookAtMenu() {
    testhost::ModalUi ui;
    ui.menu({}, &seenMenu);
    return pressPresets(ui);
  }
  // "Add Preset..." with `name`; `answer` for a message box the save shows (0: none).
  std::string addPreset(const std::string& name, testhost::ModalUi& ui, int answer = 0) {
    ui.menu({"Add Preset..."}, &seenMenu).dialog([name](HWND d) {
      testhost::setItemText(d, 1511, name);
      testhost::pressButton(d, IDOK);
    });
    if (answer) ui.messageBox(answer);
    return pressPresets(ui);
  }

  std::string folder;
  std::string path;
  std::vector<std::string> extraFiles;  // removed with the folder
  testhost::PluginLibrary library;
  std::unique_ptr<testhost::HostedEffect> host;
  std::unique_ptr<testhost::EditorHost> editor;
  std::vector<testhost::MenuEntry> seenMenu;
};

}  // namespace presetfile
