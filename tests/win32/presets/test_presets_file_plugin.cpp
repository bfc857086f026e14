// The preset file's safety through the real plug-in: a file another program holds open while the
// editor opens, and a current preset that another instance removed while the editor was closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "preset_file_fixture.h"

using presetfile::PresetFileThroughPlugin;
using presetfile::readAll;
using testhost::ModalUi;

namespace {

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
  write(presetfile::kHeader + "[Preset1]\r\n" + presetfile::kFast + "[Preset2]\r\n" +
        "Version=3\r\nName=Added\r\nBank=\r\nData=1,2,3\r\n");
  ASSERT_TRUE(editor->open());
  const std::string menu = lookAtMenu();
  EXPECT_EQ(menu, "Add Preset...\nPreset Manager...\n---\nAdded\nFast\n");
}

}  // namespace
