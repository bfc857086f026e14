/*
 * Checks the two plans built from a preset library, one for a menu and one for a tree. The
 * describe helpers flatten a menu plan into one string, so a single comparison covers order,
 * nesting and marks; the tree's nodes are checked field by field. The menu splits banks by exact
 * spelling, while the tree merges spellings that differ only in case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes.h"
#include "preset_views.h"

namespace presets::testing {
namespace {

// Command 0 stands for a submenu, whose children follow in braces by recursion: a bank with a
// checked preset gives funk{Fast*;}.
std::string describe(const PresetMenuItem& item) {
  std::string s = item.text + (item.checked ? "*" : "");
  if (item.command == 0) {
    s += "{";
    for (const PresetMenuItem& child : item.submenu) s += describe(child) + ";";
    s += "}";
  }
  return s;
}

// A blank follows each item, which is why the expected strings end in one.
std::string describe(const PresetMenuPlan& plan) {
  std::string s = plan.hasUpdateItem ? "[" + plan.updateText + "]" : "";
  s += plan.separator ? "|" : "";
  for (const PresetMenuItem& item : plan.items) s += describe(item) + " ";
  return s;
}

TEST(PresetMenuPlan, BanksBySubmenuOfTheirExactNameAndTheCurrentMark) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"Slow", "Funk"},
                                 {"Fast", "funk"},
                                 {"Auto", "Funk"},
                                 {"Clean", ""},
                                 {"Odd", "Preset Manager..."}}));
  EXPECT_EQ(describe(buildPresetMenuPlan(*lib)),
            "|Funk{Auto;Slow;} funk{Fast;} Preset Manager...{Odd;} Clean ");
  // Ids count from 3501 in file order, not in the sorted order shown, so 3502 is Fast, the second
  // entry.
  lib->SetCurrentPresetId(3502);
  PresetMenuPlan plan = buildPresetMenuPlan(*lib);
  EXPECT_EQ(
      describe(plan),
      "[Update Preset: Fast...]|Funk{Auto;Slow;} funk{Fast*;} Preset Manager...{Odd;} Clean ");
  EXPECT_EQ(plan.items[1].submenu[0].command, 3502);

  lib->SetCurrentPresetId(9999);  // gone: no mark, no update item
  EXPECT_EQ(describe(buildPresetMenuPlan(*lib)).substr(0, 1), "|");
  Fixture empty;
  auto none = empty.make();
  EXPECT_EQ(describe(buildPresetMenuPlan(*none)), "");
}

TEST(PresetTreePlan, BanksIgnoreCaseAndComeFirst) {
  Fixture fx;
  auto lib =
      fx.load(presetFile({{"Clean", ""}, {"Slow", "funk"}, {"Fast", "FUNK"}, {"Warm", "Jazz"}}));
  std::strcpy(lib->presets[0]->bankName, "jazz");  // FUNK/Fast moves: unsorted until rebuilt
  std::vector<PresetTreeNode> nodes = buildPresetTreePlan(*lib);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_TRUE(nodes[0].isBank);
  EXPECT_EQ(nodes[0].text, "funk");
  // Slow is 3502 and stays alone in funk once Fast, 3503, has joined Warm, 3504.
  EXPECT_EQ(nodes[0].presetIds, (std::vector<int32_t>{3502}));
  EXPECT_TRUE(nodes[1].isBank);
  EXPECT_EQ(nodes[1].text, "jazz");  // as the bank's first preset writes it
  EXPECT_EQ(nodes[1].presetIds, (std::vector<int32_t>{3503, 3504}));
  EXPECT_FALSE(nodes[2].isBank);
  EXPECT_EQ(nodes[2].text, "Clean");
  EXPECT_EQ(nodes[2].presetId, 3501);
}

}  // namespace
}  // namespace presets::testing
