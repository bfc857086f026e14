// Saves never lose what the preset file holds: presets another window saved in the meantime,
// files of other plug-ins, sections the library did not read, a file it could not read, files
// saved as Unicode and files larger than the library can list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes.h"
#include "file_encoding.h"
#include "preset_views.h"

namespace presets::testing {
namespace {

constexpr const char* kOtherData = "0,70,784,74,-11,2020,25,-20,120,200,300,-200,120,90";

std::unique_ptr<PresetLibrary> openWindow(Fixture& fx) {
  auto lib = fx.make();
  lib->LoadPresetFile(kClassIdKey, kPresetFileName);
  return lib;
}

std::vector<std::string> namesInFile(Fixture& fx) {
  Fixture reader;
  return names(*reader.load(fx.files.files[kLibraryPath]));
}

int32_t idOf(const PresetLibrary& lib, const char* name) {
  for (const auto& r : lib.presets) {
    if (std::string(r->presetName) == name) return r->presetId;
  }
  return 0;
}

TEST(TwoWindows, EachSaveKeepsWhatTheOtherSaved) {
  Fixture fx;
  fx.files.files[kLibraryPath] = presetFile({{"Shared", ""}, {"Gone", ""}});
  auto first = openWindow(fx);
  auto second = openWindow(fx);

  ASSERT_NE(first->AddPreset("From first", "", nullptr), 0);
  ASSERT_TRUE(first->SavePresetFile(kClassIdKey, kLibraryPath));
  // The second window deletes a preset and adds one, on the file it read before.
  fx.messages.answers = {Answer::Yes};
  second->DeleteSelection({SelectionKind::Preset, idOf(*second, "Gone")}, nullptr);
  ASSERT_NE(second->AddPreset("From second", "", nullptr), 0);
  const int32_t current = second->GetCurrentPresetId();
  ASSERT_TRUE(second->SavePresetFile(kClassIdKey, kLibraryPath));

  EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/From first", "/From second", "/Shared"}));
  EXPECT_EQ(names(*second), namesInFile(fx));
  EXPECT_EQ(second->GetCurrentPresetId(), current);  // the added preset is still the current one
  EXPECT_TRUE(fx.messages.shown.size() == 1u) << "only the delete question";

  // Saving again in the first window does not bring "Gone" back or drop "From second".
  ASSERT_TRUE(first->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/From first", "/From second", "/Shared"}));
}

TEST(TwoWindows, EditsThatMeetOnOnePresetKeepEveryVersionAndSaySo) {
  struct Case {
    const char* what;
    bool firstDeletes;  // else the first window updates the preset with kOtherData
    const char* secondData;
    std::vector<std::string> expected;
    bool told;
  } cases[] = {
      {"both update", false, "9,9,9", {"/Shared", "/Shared"}, true},
      {"one deletes, the other updates", true, "9,9,9", {"/Shared"}, true},
      {"both update alike", false, kOtherData, {"/Shared"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx;
    fx.files.files[kLibraryPath] = presetFile({{"Shared", "", "1,2,3"}});
    auto first = openWindow(fx);
    auto second = openWindow(fx);
    const int32_t inFirst = idOf(*first, "Shared");
    if (c.firstDeletes) {
      first->DeleteSelection({SelectionKind::Preset, inFirst}, nullptr);
    } else {
      fx.capture.next = kOtherData;
      ASSERT_TRUE(first->UpdatePreset(inFirst, nullptr));
    }
    ASSERT_TRUE(first->SavePresetFile(kClassIdKey, kLibraryPath));
    fx.capture.next = c.secondData;
    const int32_t inSecond = idOf(*second, "Shared");
    second->SetCurrentPresetId(inSecond);
    ASSERT_TRUE(second->UpdatePreset(inSecond, nullptr));
    fx.messages.shown.clear();
    ASSERT_TRUE(second->SavePresetFile(kClassIdKey, kLibraryPath));

    EXPECT_EQ(namesInFile(fx), c.expected);
    const std::string saved = fx.files.files[kLibraryPath];
    EXPECT_NE(saved.find(std::string("Data=") + c.secondData + "\r\n"), std::string::npos) << saved;
    if (!c.firstDeletes) {
      EXPECT_NE(saved.find(kOtherData), std::string::npos) << saved;
    }
    EXPECT_EQ(second->GetCurrentPresetId(), inSecond);
    ASSERT_EQ(fx.messages.shown.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_NE(fx.messages.shown[0].text.find("changed on both sides:\nShared"), std::string::npos)
          << fx.messages.shown[0].text;
      EXPECT_EQ(fx.messages.shown[0].owner, kOwner);
    }
  }
}

TEST(TwoWindows, AManagerSessionIsMergedLikeAMenuSave) {
  Fixture fx;
  fx.files.files[kLibraryPath] = presetFile({{"Renamed", ""}, {"Moved", ""}, {"Deleted", ""}});
  auto manager = openWindow(fx);
  auto other = openWindow(fx);
  ASSERT_TRUE(manager->MakeBackup());
  manager->SetSessionWindow(kManager);
  ASSERT_TRUE(manager->RenameSelection({SelectionKind::Preset, idOf(*manager, "Renamed")},
                                       "New name", kManager));
  ASSERT_TRUE(manager->MoveToNewBank(idOf(*manager, "Moved"), "Bank", kManager));
  manager->DeleteSelection({SelectionKind::Preset, idOf(*manager, "Deleted")}, kManager);
  ASSERT_NE(other->AddPreset("Meanwhile", "", nullptr), 0);
  ASSERT_TRUE(other->SavePresetFile(kClassIdKey, kLibraryPath));
  ASSERT_TRUE(manager->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"Bank/Moved", "/Meanwhile", "/New name"}));
}

TEST(TwoWindows, ChangesMadeOnlyInTheFileWinOverPresetsThisWindowLeftAlone) {
  Fixture fx;
  fx.files.files[kLibraryPath] = presetFile({{"Edited", ""}, {"Removed", ""}, {"Kept", ""}});
  auto lib = openWindow(fx);
  // A text editor changes one preset's data and removes another.
  fx.files.files[kLibraryPath] =
      presetFile({{"Edited", "", kOtherData}, {"Kept", ""}}) + "[Notes]\r\nby=hand\r\n";
  ASSERT_NE(lib->AddPreset("New", "", nullptr), 0);
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  const std::string saved = fx.files.files[kLibraryPath];
  EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/Edited", "/Kept", "/New"}));
  EXPECT_NE(saved.find(kOtherData), std::string::npos);
  EXPECT_NE(saved.find("[Notes]\r\nby=hand\r\n"), std::string::npos);
  EXPECT_TRUE(fx.messages.shown.empty());
}

TEST(TwoWindows, AFileEmptiedOrRemovedMeanwhileGetsTheWholeLibrary) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "emptied");
    Fixture fx;
    auto lib = fx.load(presetFile({{"a", ""}, {"b", ""}}));
    if (removed) {
      fx.files.files.erase(kLibraryPath);
    } else {
      fx.files.files[kLibraryPath] = "\r\n";
    }
    ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(fx.messages.shown.empty());
  }
}

TEST(ForeignFile, IsReplacedOnlyWithTheUsersYesAndACopyIsKept) {
  const std::string presetsOnly = "[Preset1]\r\nVersion=3\r\nName=a\r\nBank=\r\nData=1\r\n";
  const std::string cases[] = {
      presetsOnly,
      "[Plug-in]\r\nPluginName=kv:Wahwah\r\n" + presetsOnly,
      presetFile({{"theirs", ""}},
                 "SOFTWARE\\Classes\\CLSID\\{00000000-0000-0000-0000-0000000000AA}"),
      "[Settings]\r\nColour=blue\r\n",
  };
  const std::string backupPath = "C:\\Plugins\\kvWahwahVST.bak";
  for (const std::string& foreign : cases) {
    SCOPED_TRACE(foreign);
    Fixture fx;
    auto lib = fx.load(foreign);
    EXPECT_TRUE(lib->presets.empty());
    ASSERT_NE(lib->AddPreset("Mine", "", nullptr), 0);
    fx.messages.shown.clear();
    fx.messages.answers = {Answer::No};
    EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(fx.files.files[kLibraryPath], foreign);
    EXPECT_EQ(fx.files.files.count(backupPath), 0u);
    ASSERT_EQ(fx.messages.shown.size(), 1u);
    EXPECT_EQ(fx.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(fx.messages.shown[0].text.find("was not written for this plug-in"),
              std::string::npos);
    EXPECT_NE(fx.messages.shown[0].text.find(backupPath), std::string::npos);

    fx.messages.answers = {Answer::Yes};
    ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(fx.files.files[backupPath], foreign);
    EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/Mine"}));
    // The file is ours now: the next save asks nothing.
    fx.messages.shown.clear();
    ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_TRUE(fx.messages.shown.empty());
  }
}

TEST(ForeignFile, AnEarlierCopyIsNotOverwrittenAndAnEmptyFileNeedsNoQuestion) {
  Fixture fx;
  fx.files.files["C:\\Plugins\\kvWahwahVST.bak"] = "earlier copy";
  auto lib = fx.load("[Other]\r\nx=1\r\n");
  fx.messages.answers = {Answer::Yes};
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(fx.files.files["C:\\Plugins\\kvWahwahVST.bak"], "earlier copy");
  EXPECT_EQ(fx.files.files["C:\\Plugins\\kvWahwahVST.ba1"], "[Other]\r\nx=1\r\n");

  for (const char* blank : {"", "\r\n  \r\n"}) {
    Fixture empty;
    auto fresh = empty.load(blank);
    ASSERT_TRUE(fresh->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_TRUE(empty.messages.shown.empty());
    EXPECT_EQ(empty.files.files.size(), 1u);
  }
}

TEST(SectionsBehindAGap, AreWrittenBackUnchanged) {
  const std::string incomplete = "Version=3\r\nName=no bank\r\nData=5\r\n";
  const std::string complete = "Version=3\r\nName=behind\r\nBank=\r\nData=6\r\n";
  Fixture fx;
  auto lib =
      fx.load(presetFile({{"a", ""}}) + "[Preset2]\r\n" + incomplete + "[Preset3]\r\n" + complete);
  ASSERT_EQ(lib->presets.size(), 1u);
  ASSERT_NE(lib->AddPreset("added", "", nullptr), 0);
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  std::string saved = fx.files.files[kLibraryPath];
  // The library's two presets take Preset1 and Preset2; the unread sections follow as they were.
  EXPECT_NE(saved.find("[Preset3]\r\n" + incomplete), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Preset4]\r\n" + complete), std::string::npos) << saved;
  EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"/a", "/added"}));

  // Fewer presets leave them where they are.
  lib->presets.clear();
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  saved = fx.files.files[kLibraryPath];
  EXPECT_NE(saved.find("[Preset3]\r\n" + incomplete), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Preset4]\r\n" + complete), std::string::npos) << saved;
  EXPECT_EQ(saved.find("[Preset1]"), std::string::npos) << saved;
}

TEST(UnreadableFile, IsNeverWrittenOverAndJoinsTheLibraryOnceItReads) {
  for (bool retryFirst : {false, true}) {
    SCOPED_TRACE(retryFirst ? "read again before saving" : "read again by the save");
    Fixture fx;
    const std::string held = presetFile({{"a", ""}, {"b", "Bank"}});
    fx.files.files[kLibraryPath] = held;
    fx.files.unreadable.insert(kLibraryPath);
    auto lib = openWindow(fx);
    EXPECT_TRUE(lib->presets.empty());
    EXPECT_TRUE(lib->PresetsUnreadable());
    EXPECT_TRUE(buildPresetMenuPlan(*lib).unreadable);
    ASSERT_NE(lib->AddPreset("Mine", "", nullptr), 0);
    EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(fx.files.files[kLibraryPath], held);
    ASSERT_EQ(fx.messages.shown.size(), 1u);
    EXPECT_NE(fx.messages.shown[0].text.find("could not be read, so the presets were not saved"),
              std::string::npos);
    lib->RetryUnreadableLoad();
    EXPECT_TRUE(lib->PresetsUnreadable());

    fx.files.unreadable.clear();
    if (retryFirst) {
      lib->RetryUnreadableLoad();
      EXPECT_FALSE(lib->PresetsUnreadable());
      EXPECT_EQ(names(*lib), (std::vector<std::string>{"Bank/b", "/a", "/Mine"}));
    }
    ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_FALSE(buildPresetMenuPlan(*lib).unreadable);
    EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"Bank/b", "/a", "/Mine"}));
    EXPECT_EQ(names(*lib), namesInFile(fx));
  }
}

std::string utf16(const std::string& ansi, bool little) {
  std::string bytes;
  EXPECT_TRUE(
      encodeFile(ansi, little ? FileEncoding::Utf16Le : FileEncoding::Utf16Be, nullptr, bytes));
  return bytes;
}

TEST(UnicodeFile, IsReadAndWrittenBackInItsOwnEncoding) {
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "UTF-16 LE" : "UTF-16 BE");
    Fixture fx;
    const std::string text = presetFile({{"Wide", "Bank"}});
    auto lib = fx.load(utf16(text, little));
    ASSERT_EQ(names(*lib), (std::vector<std::string>{"Bank/Wide"}));
    ASSERT_NE(lib->AddPreset("Added", "", nullptr), 0);
    ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    const std::string saved = fx.files.files[kLibraryPath];
    EXPECT_EQ(saved.substr(0, 2), little ? "\xFF\xFE" : "\xFE\xFF");
    FileEncoding encoding;
    std::string decoded;
    ASSERT_TRUE(decodeFile(saved, nullptr, encoding, decoded));
    EXPECT_EQ(decoded.find('\0'), std::string::npos) << "no 8-bit lines in a UTF-16 file";
    EXPECT_EQ(namesInFile(fx), (std::vector<std::string>{"Bank/Wide", "/Added"}));

    auto imported = fx.make();
    std::strcpy(imported->classIdKey, kClassIdKey);
    fx.files.files["C:\\in.ini"] = utf16(text, little);
    EXPECT_TRUE(imported->ImportPresetFile("C:\\in.ini"));
    EXPECT_EQ(names(*imported), (std::vector<std::string>{"Bank/Wide"}));
  }
}

TEST(UnicodeFile, ThatCannotBeWrittenBackFaithfullyIsNotSaved) {
  Fixture fx;
  // "Caf\u00E9" where the code page (here: the fakes' ASCII) has no such letter, and a file cut
  // in the middle of a character.
  std::string wide = utf16(presetFile({{"Cafe", ""}}), true);
  const size_t e = wide.find(std::string("e\0", 2), wide.find(std::string("C\0a\0f\0", 6)));
  wide[e] = '\xE9';
  for (const std::string& file : {wide, wide + "x"}) {
    Fixture f;
    auto lib = f.load(file);
    ASSERT_EQ(lib->presets.size(), 1u);
    EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(f.files.files[kLibraryPath], file);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_NE(f.messages.shown[0].text.find("cannot be written back in its own encoding"),
              std::string::npos);
  }
}

TEST(TooManyPresets, TheFileIsKeptAndTheUserTold) {
  std::string file = presetFile({});
  for (int n = 1; n <= 70000; ++n) {
    file += "[Preset" + std::to_string(n) + "]\r\nVersion=3\r\nName=p" + std::to_string(n) +
            "\r\nBank=\r\nData=1\r\n";
  }
  Fixture fx;
  auto lib = fx.load(file);
  EXPECT_EQ(lib->presets.size(), 62027u);
  EXPECT_EQ(lib->AddPreset("one more", "", nullptr), 0);
  EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(fx.files.files[kLibraryPath], file);
  ASSERT_EQ(fx.messages.shown.size(), 1u);
  EXPECT_NE(fx.messages.shown[0].text.find("more presets than this plug-in can list"),
            std::string::npos);

  // A file that grew past the limit since the window read it is refused the same way.
  Fixture grown;
  auto small = grown.load(presetFile({{"a", ""}}));
  grown.files.files[kLibraryPath] = file;
  EXPECT_FALSE(small->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(grown.files.files[kLibraryPath], file);
  EXPECT_EQ(small->presets.size(), 1u);
}

}  // namespace
}  // namespace presets::testing
