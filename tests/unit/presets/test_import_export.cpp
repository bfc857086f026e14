#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "profile_file.h"

namespace presets::testing {
namespace {

constexpr const char* kOtherFile = "C:\\Exchange\\other.ini";

struct ImportFixture : Fixture {
  std::unique_ptr<PresetLibrary> lib;
  ImportFixture() {
    lib = load(presetFile({{"Slow", "Funk", "1,2"}, {"Clean", "", "3,4"}}));
    lib->SetSessionWindow(kManager);
  }
};

TEST(PresetImport, RefusesFilesOfNoOrAnotherPlugIn) {
  // A file that is absent and one without a class key give the same message. A class key of
  // another plug-in gets its own text.
  const std::string noData =
      "The file you selected does not contain Dremmol Palvero:kv plug-in preset data.";
  const std::string foreign =
      "The preset file you are trying to import does not contain data for this plug-in.";
  struct Case {
    const char* what;
    const char* content;  // null: the typed name of a file that does not exist
    std::string message;
  } cases[] = {
      {"missing file", nullptr, noData},
      {"not a preset file", "just some text\r\n", noData},
      {"another plug-in", "[Plug-in]\r\nCLSID=SOFTWARE\\Classes\\CLSID\\{x}\r\n", foreign},
  };
  for (const Case& c : cases) {
    ImportFixture fx;
    if (c.content) fx.files.files[kOtherFile] = c.content;
    EXPECT_FALSE(fx.lib->ImportPresetFile(kOtherFile)) << c.what;
    EXPECT_EQ(fx.lib->presets.size(), 2u) << c.what;
    ASSERT_EQ(fx.messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(fx.messages.shown[0].text, c.message) << c.what;
    EXPECT_EQ(fx.messages.shown[0].owner, kManager);
    EXPECT_EQ(fx.messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(fx.messages.shown[0].buttons, MessageButtons::Ok);
  }
  ImportFixture fx;
  // An empty path fails without a message, unlike a path that leads to no file.
  EXPECT_FALSE(fx.lib->ImportPresetFile(""));
  EXPECT_TRUE(fx.messages.shown.empty());
}

TEST(PresetImport, AppendsWithNewIdsAndAsksOncePerDuplicate) {
  ImportFixture fx;
  // "slow" in "FUNK" counts as a duplicate of Funk/Slow: letter case is ignored and the data
  // agree, while the differing version plays no part. "New" matches nothing and is added without a
  // question.
  fx.files.files[kOtherFile] =
      presetFile({{"slow", "FUNK", "1,2", 2}, {"New", "funk", "9"}, {"CLEAN", "", "3,4"}});
  // No drops "slow" and Yes keeps "CLEAN". The dropped preset uses up no identifier, so the two
  // that are added get 3503 and 3504.
  fx.messages.answers = {Answer::No, Answer::Yes};
  ASSERT_TRUE(fx.lib->ImportPresetFile(kOtherFile));
  ASSERT_EQ(fx.messages.shown.size(), 2u);
  EXPECT_EQ(fx.messages.shown[0].text,
            "The preset \"slow\" you are importing already exists in the kv:Wahwah preset "
            "list.\nDo you want to add it anyway?");
  EXPECT_EQ(fx.messages.shown[0].icon, MessageIcon::Question);
  EXPECT_EQ(fx.messages.shown[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(fx.messages.shown[0].owner, kManager);
  EXPECT_EQ(names(*fx.lib),
            (std::vector<std::string>{"Funk/Slow", "/Clean", "funk/New", "/CLEAN"}));
  EXPECT_EQ(ids(*fx.lib), (std::vector<int>{3501, 3502, 3503, 3504}));
  // Import only appends, so the order changes with this call. "/Clean" and "/CLEAN" are equal to
  // the sort and must keep the order in which they arrived.
  fx.lib->SortPresets();
  EXPECT_EQ(names(*fx.lib),
            (std::vector<std::string>{"funk/New", "Funk/Slow", "/Clean", "/CLEAN"}));
}

TEST(PresetImport, OwnFileAnsweredNoLeavesTheLibrary) {
  ImportFixture fx;
  fx.messages.defaultAnswer = Answer::No;
  const auto before = names(*fx.lib);
  // Importing the library's own file finds both presets as duplicates. Declining them all still
  // counts as a successful import.
  EXPECT_TRUE(fx.lib->ImportPresetFile(kLibraryPath));
  EXPECT_EQ(fx.messages.shown.size(), 2u);
  EXPECT_EQ(names(*fx.lib), before);
}

TEST(PresetExport, SuggestedNamesAndTitles) {
  Fixture fx;
  // The names contain characters that file names cannot hold. Each one is replaced singly, so "My
  // *Bank*?" becomes "My__Bank__": blank and star give the first two underscores, star and
  // question mark the last two.
  auto lib = fx.load(presetFile({{"Funk: Slow/Fast", "My *Bank*?"}, {"a<b>|\"c\"\\d", ""}}));
  struct Case {
    PresetSelection selection;
    const char* name;
    const char* title;
  } cases[] = {
      {{SelectionKind::All, 0}, "kv_Wahwah.ini", "Export all presets"},
      {{SelectionKind::Bank, 3501}, "My__Bank__.ini", "Export preset bank"},
      {{SelectionKind::Preset, 3501}, "Funk__Slow_Fast.ini", "Export preset"},
      {{SelectionKind::Preset, 3502}, "a_b___c__d.ini", "Export preset"},
      {{SelectionKind::None, 0}, "", nullptr},
  };
  for (const Case& c : cases) {
    char name[kPathSize];
    // Starts as a non-null text, so the None case shows that the title is actively set to null and
    // not just left alone.
    const char* title = "untouched";
    lib->ExportSuggestion(c.selection, name, &title);
    EXPECT_STREQ(name, c.name);
    if (c.title) {
      EXPECT_STREQ(title, c.title);
    } else {
      EXPECT_EQ(title, nullptr);
    }
  }
  // A writable array, because the name is changed in place.
  char tabs[] = "a\tb\rc\nd e";
  SanitizeFileName(tabs);
  EXPECT_STREQ(tabs, "a_b_c_d_e");
}

// The first value is either a tag or directly a preset identifier. The second matters only behind
// the bank tag, where it names a preset of that bank, and it is ignored for the root tag.
TEST(PresetExport, ItemDataClassifiesTheSelection) {
  EXPECT_EQ(selectionFromItemData(0, 7).kind, SelectionKind::None);
  EXPECT_EQ(selectionFromItemData(ROOT_ITEM_TAG, 7).kind, SelectionKind::All);
  PresetSelection bank = selectionFromItemData(BANK_ITEM_TAG, 3507);
  EXPECT_EQ(bank.kind, SelectionKind::Bank);
  EXPECT_EQ(bank.presetId, 3507);
  PresetSelection preset = selectionFromItemData(3600, 0);
  EXPECT_EQ(preset.kind, SelectionKind::Preset);
  EXPECT_EQ(preset.presetId, 3600);
}

TEST(PresetExport, BankAndPresetExportsKeepTheRestOfAnExistingFile) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"c", "Funk"}, {"a", "funk"}, {"b", "FUNK"}, {"solo", ""}}));
  fx.files.files[kOtherFile] =
      presetFile({{"old1", ""}, {"old2", ""}, {"old3", ""}}) + "[Notes]\r\nText=mine\r\n";

  ASSERT_TRUE(lib->ExportSelection(kClassIdKey, kOtherFile, {SelectionKind::Preset, 3504}));
  Fixture reader;
  reader.files.files[kOtherFile] = fx.files.files[kOtherFile];
  auto imported = reader.make();
  imported->LoadPresetFile(kClassIdKey, kPresetFileName);  // sets classIdKey only
  imported->SetSessionWindow(kManager);
  ASSERT_TRUE(imported->ImportPresetFile(kOtherFile));
  EXPECT_EQ(names(*imported), (std::vector<std::string>{"/solo", "/old2", "/old3"}));
  EXPECT_NE(fx.files.files[kOtherFile].find("[Notes]\r\nText=mine\r\n"), std::string::npos);

  ASSERT_TRUE(lib->ExportSelection(kClassIdKey, "C:\\bank.ini", {SelectionKind::Bank, 3502}));
  Fixture bankReader;
  bankReader.files.files[kLibraryPath] = fx.files.files["C:\\bank.ini"];
  auto bank = bankReader.make();
  bank->LoadPresetFile(kClassIdKey, kPresetFileName);
  EXPECT_EQ(names(*bank), (std::vector<std::string>{"funk/a", "FUNK/b", "Funk/c"}));
  ProfileFile bankFile(fx.files.files["C:\\bank.ini"]);
  std::string value;
  EXPECT_FALSE(bankFile.read("Plug-in", "DefaultPreset", value));
  EXPECT_TRUE(bankFile.read("Plug-in", "PluginName", value));
  EXPECT_FALSE(lib->modified);
}

TEST(PresetExport, AllRemovesOldPresetSectionsLikeASave) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"a", ""}}));
  fx.files.files[kOtherFile] = presetFile({{"x", ""}, {"y", ""}}) + "[Keep]\r\nk=v\r\n";
  ASSERT_TRUE(lib->ExportSelection(kClassIdKey, kOtherFile, {SelectionKind::All, 0}));
  ProfileFile out(fx.files.files[kOtherFile]);
  // The target held two presets and only one is exported. A leftover Preset2 would be read as part
  // of the exported library.
  EXPECT_FALSE(out.hasSection("Preset2"));
  EXPECT_TRUE(out.hasSection("Keep"));
  std::string value;
  EXPECT_TRUE(out.read("Plug-in", "DefaultPreset", value));
  EXPECT_TRUE(out.read("Preset1", "Name", value));
  EXPECT_EQ(value, "a");

  // Exporting nothing succeeds without a write. The refused write below returns false and produces
  // the only message of this test.
  const int writes = fx.files.writes;
  EXPECT_TRUE(lib->ExportSelection(kClassIdKey, kOtherFile, {SelectionKind::None, 0}));
  EXPECT_EQ(fx.files.writes, writes);
  fx.files.failWrites = true;
  EXPECT_FALSE(lib->ExportSelection(kClassIdKey, kOtherFile, {SelectionKind::Preset, 3501}));
  EXPECT_EQ(fx.messages.shown.size(), 1u);
}

}  // namespace
}  // namespace presets::testing
