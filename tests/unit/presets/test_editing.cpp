#include <gtest/gtest.h>

#include <string>

#include "fakes.h"

namespace presets::testing {
namespace {

struct EditFixture : Fixture {
  std::unique_ptr<PresetLibrary> lib;
  // Sorted: Funk/Fast 3502, funk/Slow 3501, Jazz/Warm 3503, /Clean 3504.
  EditFixture() {
    lib = load(presetFile({{"Slow", "funk", "1"},
                           {"Fast", "Funk", "2"},
                           {"Warm", "Jazz", "3"},
                           {"Clean", "", "4", 2}}));
    lib->SetSessionWindow(kManager);
  }
};

TEST(PresetEditing, DeleteBySelectionAsksAndActsOnYesOnly) {
  struct Case {
    PresetSelection selection;
    std::string question;
    DeleteOutcome outcome;
    std::vector<std::string> left;
  } cases[] = {
      {{SelectionKind::All, 0},
       "Are you sure you want to delete ALL the kv:Wahwah banks and presets?",
       DeleteOutcome::All,
       {}},
      {{SelectionKind::Bank, 3502},
       "Do you want to delete the kv:Wahwah preset bank \"Funk\"?\nAll presets contained in this "
       "bank will be lost.",
       DeleteOutcome::Bank,
       {"Jazz/Warm", "/Clean"}},
      {{SelectionKind::Preset, 3503},
       "Do you want to delete the kv:Wahwah preset \"Warm\"?",
       DeleteOutcome::Preset,
       {"Funk/Fast", "funk/Slow", "/Clean"}},
  };
  // Each answer gets a fresh fixture, since a Yes changes the library. Bank 3502 is spelled "Funk"
  // in the question because that is how preset 3502 spells it, but funk/Slow is deleted along with
  // it.
  for (const Case& c : cases) {
    for (Answer answer : {Answer::No, Answer::Yes}) {
      EditFixture fx;
      fx.messages.answers = {answer};
      const auto before = names(*fx.lib);
      DeleteOutcome outcome = fx.lib->DeleteSelection(c.selection, kManager);
      ASSERT_EQ(fx.messages.shown.size(), 1u);
      EXPECT_EQ(fx.messages.shown[0].text, c.question);
      EXPECT_EQ(fx.messages.shown[0].owner, kManager);
      EXPECT_EQ(fx.messages.shown[0].buttons, MessageButtons::YesNo);
      if (answer == Answer::Yes) {
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(names(*fx.lib), c.left);
        EXPECT_TRUE(fx.lib->modified);
      } else {
        EXPECT_EQ(outcome, DeleteOutcome::Nothing);
        EXPECT_EQ(names(*fx.lib), before);
        EXPECT_FALSE(fx.lib->modified);
      }
    }
  }
  // Identifiers that match no preset end in Nothing before a question is asked.
  EditFixture fx;
  EXPECT_EQ(fx.lib->DeleteSelection({SelectionKind::Preset, 9999}, kManager),
            DeleteOutcome::Nothing);
  EXPECT_EQ(fx.lib->DeleteSelection({SelectionKind::Bank, 9999}, kManager), DeleteOutcome::Nothing);
  EXPECT_TRUE(fx.messages.shown.empty());
}

TEST(PresetEditing, UpdateCapturesIntoVersionThreeOrKeepsTheOldData) {
  EditFixture fx;
  // One answer for each of the three update attempts below, used in order.
  fx.messages.answers = {Answer::Yes, Answer::No, Answer::Yes};
  fx.capture.next = "5,6,7";
  EXPECT_TRUE(fx.lib->UpdatePreset(3504, kManager));
  PresetRecord* clean = fx.lib->FindPreset(3504);
  EXPECT_EQ(clean->dataString, "5,6,7");
  // The preset was loaded as version 2. New data must take the version with it, or the captured
  // mix value would later be ignored as in an old preset.
  EXPECT_EQ(clean->formatVersion, 3);
  EXPECT_EQ(fx.capture.owners.back(), kOwner);
  EXPECT_EQ(fx.messages.shown[0].text,
            "Would you like to update the stored parameters for\nthe \"Clean\" preset with the "
            "current settings?");
  fx.capture.next = "8";
  EXPECT_FALSE(fx.lib->UpdatePreset(3504, kManager));  // answered No
  // The third answer is Yes, so only the empty capture can cause the failure. The data from the
  // first update has to survive it.
  fx.capture.next = "";                                // the editor did not answer
  EXPECT_FALSE(fx.lib->UpdatePreset(3504, kManager));
  EXPECT_EQ(clean->dataString, "5,6,7");
}

TEST(PresetEditing, AddBecomesCurrentInItsSortedPlace) {
  EditFixture fx;
  EXPECT_EQ(fx.lib->AddPreset("", "Funk", kManager), 0);
  ASSERT_EQ(fx.messages.shown.size(), 1u);
  EXPECT_EQ(fx.messages.shown[0].text, "Unable to add preset because no name was specified.");
  EXPECT_EQ(fx.messages.shown[0].icon, MessageIcon::Error);

  // The four loaded presets hold 3501 to 3504, so the new one gets 3505. The refused attempt above
  // used up no identifier.
  int32_t id = fx.lib->AddPreset("Auto", "FUNK", kManager);
  EXPECT_EQ(id, 3505);
  EXPECT_EQ(fx.lib->currentPresetId, id);
  EXPECT_TRUE(fx.lib->modified);
  // No sort is called here: adding has already put the preset in its place. "FUNK" equals "Funk"
  // when case is ignored, so Auto comes first by its name.
  EXPECT_EQ(names(*fx.lib), (std::vector<std::string>{"FUNK/Auto", "Funk/Fast", "funk/Slow",
                                                      "Jazz/Warm", "/Clean"}));
  EXPECT_EQ(fx.lib->FindPreset(id)->formatVersion, 3);
  EXPECT_EQ(fx.lib->FindPreset(id)->dataString, fx.capture.next);

  // With nothing captured the result is 0 and the library keeps its five presets, the four loaded
  // and the one added above.
  fx.capture.next = "";
  EXPECT_EQ(fx.lib->AddPreset("Nothing captured", "", kManager), 0);
  EXPECT_EQ(fx.lib->presets.size(), 5u);
}

TEST(PresetEditing, RenameBankMergesAndRenamePresetRenamesOne) {
  EditFixture fx;
  // An empty name is refused with a message, and a selection of kind None fails as well. Neither
  // may set the modified flag.
  EXPECT_FALSE(fx.lib->RenameSelection({SelectionKind::Preset, 3501}, "", kManager));
  EXPECT_EQ(fx.messages.shown.back().text,
            "Unable to rename preset because you did not specify any name.");
  EXPECT_FALSE(fx.lib->RenameSelection({SelectionKind::None, 0}, "x", kManager));
  EXPECT_FALSE(fx.lib->modified);

  // Both spellings of the Funk bank are renamed, while Jazz/Warm keeps its own capital letter.
  // After the explicit sort the three presets form a single bank, ordered by name.
  ASSERT_TRUE(fx.lib->RenameSelection({SelectionKind::Bank, 3502}, "jazz", kManager));
  fx.lib->SortPresets();
  EXPECT_EQ(names(*fx.lib),
            (std::vector<std::string>{"jazz/Fast", "jazz/Slow", "Jazz/Warm", "/Clean"}));
  ASSERT_TRUE(fx.lib->RenameSelection({SelectionKind::Preset, 3504}, "Dirty", kManager));
  EXPECT_STREQ(fx.lib->FindPreset(3504)->presetName, "Dirty");
  EXPECT_TRUE(fx.lib->modified);
}

TEST(PresetEditing, MovesAndTheirMenuTargets) {
  EditFixture fx;
  // The preset's own bank is left out even though "Funk" is spelled differently from "funk". A
  // target is represented by the first preset of its bank in sorted order, which is 3502 for Funk.
  std::vector<MoveTarget> targets = fx.lib->MoveTargets(3501);  // funk/Slow
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].bankName, "Jazz");
  EXPECT_EQ(targets[0].presetId, 3503);
  targets = fx.lib->MoveTargets(3504);  // top level
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].bankName, "Funk");
  EXPECT_EQ(targets[0].presetId, 3502);

  EXPECT_TRUE(fx.lib->MoveToBankOf(3504, 3503));
  EXPECT_STREQ(fx.lib->FindPreset(3504)->bankName, "Jazz");
  // 4000 belongs to no preset, and CMD_MOVE_TO_ROOT is a menu command that must not be taken for
  // one. Moving to the top level goes through MoveToRoot instead.
  EXPECT_FALSE(fx.lib->MoveToBankOf(3504, 4000));
  EXPECT_FALSE(fx.lib->MoveToBankOf(3504, CMD_MOVE_TO_ROOT));
  EXPECT_TRUE(fx.lib->MoveToRoot(3501));
  EXPECT_STREQ(fx.lib->FindPreset(3501)->bankName, "");
  EXPECT_FALSE(fx.lib->MoveToNewBank(3501, "", kManager));
  EXPECT_EQ(fx.messages.shown.back().text,
            "Unable to move preset to new bank because no bank name was specified.");
  EXPECT_TRUE(fx.lib->MoveToNewBank(3501, "Latin", kManager));
  EXPECT_STREQ(fx.lib->FindPreset(3501)->bankName, "Latin");
  EXPECT_TRUE(fx.lib->modified);
}

TEST(PresetEditing, BackupRestoresTheLibraryAsItWas) {
  EditFixture fx;
  const auto before = names(*fx.lib);
  ASSERT_TRUE(fx.lib->MakeBackup());
  // The single Yes confirms deleting everything; adding a preset asks no question.
  fx.messages.answers = {Answer::Yes};
  fx.lib->DeleteSelection({SelectionKind::All, 0}, kManager);
  fx.lib->AddPreset("new", "", kManager);
  EXPECT_EQ(fx.lib->presets.size(), 1u);
  fx.lib->RestoreBackup();
  EXPECT_EQ(names(*fx.lib), before);
  EXPECT_EQ(ids(*fx.lib), (std::vector<int>{3502, 3501, 3503, 3504}));
  // The preset added after the backup had become the current one. Once the old list is back, the
  // current identifier must not match a restored preset: a leftover 3501, for example, would mark
  // funk/Slow as current.
  EXPECT_EQ(fx.lib->FindPreset(fx.lib->currentPresetId), nullptr);

  // Without a backup there is nothing to exchange.
  Fixture plain;
  auto lib = plain.load(presetFile({{"a", ""}}));
  lib->RestoreBackup();
  EXPECT_EQ(lib->presets.size(), 1u);
}

TEST(PresetMenuChoice, SelectAndUpdateTheCurrentPreset) {
  EditFixture fx;
  int32_t version = -1;
  // Commands return null instead of preset data. An update without a current preset must also stay
  // silent, since there is nothing to ask about.
  EXPECT_EQ(fx.lib->SelectPreset(CMD_ADD_PRESET, &version), nullptr);
  EXPECT_EQ(fx.lib->SelectPreset(CMD_UPDATE_PRESET, &version), nullptr);  // no current preset
  EXPECT_TRUE(fx.messages.shown.empty());
  EXPECT_EQ(fx.lib->currentPresetId, -1);

  // Choosing a preset does three things at once: it returns the data, reports the version through
  // the pointer and makes the preset current, which the update command below depends on.
  const char* data = fx.lib->SelectPreset(3504, &version);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data, "4");
  EXPECT_EQ(version, 2);
  EXPECT_EQ(fx.lib->currentPresetId, 3504);

  // Compared against later counts to show that No writes nothing and that Yes saves the file once,
  // straight from the menu. The version pointer may be null for this command.
  const int writes = fx.files.writes;
  fx.messages.answers = {Answer::No};
  EXPECT_EQ(fx.lib->SelectPreset(CMD_UPDATE_PRESET, nullptr), nullptr);
  EXPECT_EQ(fx.files.writes, writes);
  fx.messages.answers = {Answer::Yes};
  fx.capture.next = "7,7";
  EXPECT_EQ(fx.lib->SelectPreset(CMD_UPDATE_PRESET, nullptr), nullptr);
  // From the menu the question belongs to the owner window, even though the fixture has set a
  // manager window.
  EXPECT_EQ(fx.messages.shown.back().owner, kOwner);
  EXPECT_EQ(fx.files.writes, writes + 1);
  // A second fixture reads the saved text, which proves that the change reached the file and not
  // just memory. Clean is the last record because presets without a bank sort behind those with
  // one.
  Fixture reader;
  auto back = reader.load(fx.files.files[kLibraryPath]);
  EXPECT_EQ(back->presets.back()->dataString, "7,7");
  EXPECT_EQ(back->presets.back()->formatVersion, 3);
}

}  // namespace
}  // namespace presets::testing
