#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fakes.h"
#include "profile_file.h"

namespace presets::testing {
namespace {

TEST(PresetLibraryCreate, NameAndCaption) {
  Fixture fx;
  PresetLibrary named(nullptr, kOwner, "kv:Wahwah", fx.services());
  EXPECT_STREQ(named.caption, "kv:Wahwah Preset Manager");
  EXPECT_EQ(named.currentPresetId, -1);
  EXPECT_EQ(named.ownerWindow, kOwner);
  // Without a name the library stores an empty string rather than failing, and the caption falls
  // back to a general one.
  PresetLibrary anonymous(nullptr, kOwner, nullptr, fx.services());
  EXPECT_STREQ(anonymous.pluginName, "");
  EXPECT_STREQ(anonymous.caption, "Dremmol Palvero:kv Preset Manager");
  // 300 characters are cut to 127, which with the terminator fills a buffer of 128.
  const std::string longName(300, 'n');
  PresetLibrary cut(nullptr, kOwner, longName.c_str(), fx.services());
  EXPECT_EQ(std::string(cut.pluginName), longName.substr(0, 127));
}

TEST(PresetLibraryLoad, SortsAndNumbersInFileOrder) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"one", "b"}, {"two", ""}, {"three", "A"}}));
  // Banks are compared without regard to case, so "A" precedes "b", and the preset without a bank
  // goes last. The identifiers still show the order in the file: three was read third and has
  // 3503.
  EXPECT_EQ(names(*lib), (std::vector<std::string>{"A/three", "b/one", "/two"}));
  EXPECT_EQ(ids(*lib), (std::vector<int>{3503, 3501, 3502}));
  EXPECT_STREQ(lib->presetFilePath, kLibraryPath);
  EXPECT_STREQ(lib->classIdKey, kClassIdKey);
  EXPECT_TRUE(fx.messages.shown.empty());
}

TEST(PresetLibraryLoad, FieldsVersionsAndLimits) {
  Fixture fx;
  // The lengths straddle the limits: 127 characters just fit, 200 are cut to 127, and 5000
  // characters of data are cut to 4095.
  const std::string name127(127, 'n'), name200(200, 'm'), data5000(5000, '7');
  auto lib = fx.load(presetFile({{name200.c_str(), name200.c_str(), data5000.c_str(), 2},
                                 {name127.c_str(), "", "1,50", 12345678}}) +
                     "[Preset3]\r\nVersion=123456789012345678\r\nName=x\r\nBank=\r\nData=\r\n");
  // Indexes follow the sorted order. The preset with a bank comes first, then the two without one,
  // with names starting with "n" before "x".
  ASSERT_EQ(lib->presets.size(), 3u);
  const PresetRecord& cut = *lib->presets[0];
  EXPECT_EQ(std::string(cut.presetName), name200.substr(0, 127));
  EXPECT_EQ(std::string(cut.bankName), name200.substr(0, 127));
  EXPECT_EQ(cut.dataString, data5000.substr(0, 4095));
  EXPECT_EQ(cut.formatVersion, 2);
  EXPECT_EQ(std::string(lib->presets[1]->presetName), name127);
  EXPECT_EQ(lib->presets[1]->formatVersion, 12345678);
  // Version is read into 16 characters: 15 digits survive.
  EXPECT_EQ(lib->presets[2]->formatVersion, INT32_MAX);
  EXPECT_EQ(lib->presets[2]->dataString, "");
}

// Reading ends at the first section that is absent or lacks one of its four keys, and later
// sections are not tried. In the first case Preset3 is complete but stays unread behind the broken
// Preset2. A key with an empty value is present.
TEST(PresetLibraryLoad, ReadingStopsAtTheFirstGapOrMissingKey) {
  struct Case {
    const char* what;
    std::string file;
    size_t expected;
  } cases[] = {
      {"Preset2 without Bank",
       presetFile({{"a", ""}}) + "[Preset2]\r\nVersion=3\r\nName=b\r\nData=1\r\n" +
           "[Preset3]\r\nVersion=3\r\nName=c\r\nBank=\r\nData=1\r\n",
       1},
      {"no Preset1",
       "[Plug-in]\r\nCLSID=" + std::string(kClassIdKey) +
           "\r\n[Preset2]\r\nVersion=3\r\nName=b\r\nBank=\r\nData=1\r\n",
       0},
      {"missing Data", presetFile({{"a", ""}}) + "[Preset2]\r\nVersion=3\r\nName=b\r\nBank=\r\n",
       1},
      {"missing Version", presetFile({{"a", ""}}) + "[Preset2]\r\nName=b\r\nBank=\r\nData=1\r\n",
       1},
      // Only an absent key counts as missing: a name that happens to read KEY_NOT_FOUND is a name.
      {"literal KEY_NOT_FOUND", presetFile({{"KEY_NOT_FOUND", "KEY_NOT_FOUND"}, {"b", ""}}), 2},
      {"empty Bank line", presetFile({{"a", ""}, {"b", ""}}), 2},
  };
  for (const Case& c : cases) {
    Fixture fx;
    auto lib = fx.load(c.file);
    EXPECT_EQ(lib->presets.size(), c.expected) << c.what;
  }
}

TEST(PresetLibraryLoad, ForeignEmptyOrMissingFiles) {
  struct Case {
    const char* what;
    const char* content;  // null: no file
    size_t presets;
    bool message;
  } cases[] = {
      {"no file", nullptr, 0, false},
      {"no Plug-in section", "[Preset1]\r\nVersion=3\r\nName=a\r\nBank=\r\nData=1\r\n", 0, false},
      {"empty CLSID",
       "[Plug-in]\r\nCLSID=\r\n[Preset1]\r\nVersion=3\r\nName=a\r\nBank=\r\nData=1\r\n", 0, false},
      {"another plug-in", "[Plug-in]\r\nCLSID=SOFTWARE\\Classes\\CLSID\\{other}\r\n", 0, true},
      {"other letter case",
       "[plug-in]\r\nclsid=software\\classes\\clsid\\{6e0c4b7a-93d2-4f51-a8e6-2b7d5c19f043}\r\n"
       "[preset1]\r\nversion=3\r\nname=a\r\nbank=\r\ndata=1\r\n",
       1, false},
  };
  // Only a class key that is present and different brings up the message. A file that is absent,
  // has no Plug-in section or has an empty key gives an empty library in silence. Section names,
  // key names and the class key itself match in any letter case.
  for (const Case& c : cases) {
    Fixture fx;
    if (c.content) fx.files.files[kLibraryPath] = c.content;
    auto lib = fx.make();
    lib->LoadPresetFile(kClassIdKey, kPresetFileName);
    EXPECT_EQ(lib->presets.size(), c.presets) << c.what;
    ASSERT_EQ(fx.messages.shown.size(), c.message ? 1u : 0u) << c.what;
    if (c.message) {
      const ShownMessage& m = fx.messages.shown[0];
      EXPECT_EQ(m.text, std::string("No presets could be loaded because the preset file\n\"") +
                            kLibraryPath +
                            "\"\ndoes not contain preset data compatible with this plug-in.");
      // While loading, the message has no owner window, although the library was given one.
      EXPECT_EQ(m.owner, nullptr);
      EXPECT_EQ(m.icon, MessageIcon::Error);
      EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
  }
  // With an empty class key no path is worked out, so the stored path remains empty.
  Fixture fx;
  auto lib = fx.make();
  lib->LoadPresetFile("", kPresetFileName);
  EXPECT_STREQ(lib->presetFilePath, "");
}

TEST(PresetLibraryLoad, ClsidIsComparedAsReadInto100Characters) {
  // A buffer of 100 holds 99 characters. The longer key in the file is cut to exactly these 99 and
  // therefore still counts as equal.
  const std::string key99(99, 'k');
  for (const char* tail : {"", "-and-more-behind-the-cut"}) {
    Fixture fx;
    // The fixture registers the folder for kClassIdKey only, so this key needs its own entry for
    // the file to be found.
    fx.environment.values[{key99, "PluginPath"}] = "C:\\Plugins";
    fx.files.files[kLibraryPath] = presetFile({{"a", ""}}, (key99 + tail).c_str());
    auto lib = fx.make();
    lib->LoadPresetFile(key99.c_str(), kPresetFileName);
    EXPECT_EQ(lib->presets.size(), 1u) << tail;
    EXPECT_TRUE(fx.messages.shown.empty()) << tail;
  }
}

TEST(PresetLibrarySort, OrderRules) {
  Fixture fx;
  auto lib = fx.make();
  const std::vector<P> input = {{"b", ""},     {"", ""},      {"A", ""},     {"x", "zz"},
                                {"a", "Zz"},   {"same", "k"}, {"Same", "K"}, {"ab", "k"},
                                {"\xE9", "k"}, {"a", "k"},    {"[", "k"},    {"", "k"}};
  // Records are built by hand, which bypasses the sort that a load performs and keeps the input
  // order known.
  for (const P& p : input) {
    auto r = std::make_unique<PresetRecord>();
    copyText(r->presetName, kNameSize, p.name);
    copyText(r->bankName, kNameSize, p.bank);
    r->presetId = lib->NextPresetId();
    lib->presets.push_back(std::move(r));
  }
  // Within a bank a shorter name precedes its extension, as "a" does "ab", and an empty name goes
  // last. Equal names such as "same" and "Same" keep their input order. The byte 0xE9 has to land
  // behind the letters; compared as a negative char it would come before "[".
  lib->SortPresets();
  // '[' (0x5B) lies between 'Z' and 'a': letters are compared folded to lower case.
  EXPECT_EQ(names(*lib),
            (std::vector<std::string>{"k/[", "k/a", "k/ab", "k/same", "K/Same", "k/\xE9", "k/",
                                      "Zz/a", "zz/x", "/A", "/b", "/"}));
}

TEST(PresetLibrarySave, WritesOurLayoutAndLoadsBackTheSameLibrary) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"Slow Sweep", "Funk", "1,2", 3}, {"Clean", "", "4,5", 2}}));
  // Each preset keeps the version it was loaded with: Clean is written as 2 and not raised to 3.
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(fx.files.files[kLibraryPath],
            std::string("[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=") + kClassIdKey +
                "\r\nDefaultPreset=1\r\n[Preset1]\r\nVersion=3\r\nName=Slow Sweep\r\nBank=Funk\r\n"
                "Data=1,2\r\n[Preset2]\r\nVersion=2\r\nName=Clean\r\nBank=\r\nData=4,5\r\n");
  Fixture again;
  auto back = again.load(fx.files.files[kLibraryPath]);
  EXPECT_EQ(names(*back), names(*lib));
  EXPECT_EQ(back->presets[1]->formatVersion, 2);
}

TEST(PresetLibrarySave, RemovesOldSectionsUpToTheFirstGapAndKeepsTheRest) {
  Fixture fx;
  const std::string stray = "[Preset4]\r\nVersion=3\r\nName=stray\r\nBank=\r\nData=9\r\n";
  const std::string foreign = "[Mine]\r\nNote=keep me\r\n";
  auto lib = fx.load(presetFile({{"a", ""}, {"b", ""}}) + foreign + stray);
  ASSERT_EQ(lib->presets.size(), 2u);
  // Both edits happen after loading, so they survive only if the save reads the file afresh
  // instead of writing from what it loaded. The replace call with length 0 is an insertion before
  // DefaultPreset.
  fx.files.files[kLibraryPath].insert(0, "; top comment\r\n");
  fx.files.files[kLibraryPath].replace(fx.files.files[kLibraryPath].find("DefaultPreset"), 0,
                                       "Skin=blue\r\n");
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  const std::string saved = fx.files.files[kLibraryPath];
  // The comment, the unknown key, the foreign section and Preset4 all remain. Removal stops at the
  // missing Preset3, so Preset4 is not touched.
  EXPECT_EQ(saved.find("; top comment\r\n"), 0u);
  EXPECT_NE(saved.find("\r\nSkin=blue\r\nDefaultPreset=1\r\n"), std::string::npos);
  EXPECT_NE(saved.find(foreign), std::string::npos);
  EXPECT_NE(saved.find(stray), std::string::npos);

  // A later save of three presets closes the gap and the stray section is read again.
  lib->presets.push_back(std::make_unique<PresetRecord>(*lib->presets[0]));
  // The copied record carries the identifier of its source and needs one of its own. With three
  // presets saved, Preset3 exists and leads the next load on to Preset4.
  lib->presets.back()->presetId = lib->NextPresetId();
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  Fixture again;
  auto back = again.load(fx.files.files[kLibraryPath]);
  EXPECT_EQ(names(*back), (std::vector<std::string>{"/a", "/a", "/b", "/stray"}));
}

TEST(PresetLibrarySave, DeletedPresetsLeaveNoSections) {
  Fixture fx;
  auto lib = fx.load(presetFile({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}}));
  // Removes the second and third of five. The remaining three are renumbered to Preset1 up to
  // Preset3, and the old sections 4 and 5 have to go or they would be loaded again.
  lib->presets.erase(lib->presets.begin() + 1, lib->presets.begin() + 3);
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  ProfileFile saved(fx.files.files[kLibraryPath]);
  EXPECT_TRUE(saved.hasSection("Preset3"));
  EXPECT_FALSE(saved.hasSection("Preset4"));
  EXPECT_FALSE(saved.hasSection("Preset5"));
}

TEST(PresetLibrarySave, EmptyLibraryAndMissingPluginSection) {
  Fixture fx;
  auto lib = fx.load("[Preset1]\r\nVersion=3\r\nName=a\r\nBank=\r\nData=1\r\n");
  EXPECT_TRUE(lib->presets.empty());
  // Nothing was loaded because the Plug-in section is missing. The save adds that section and
  // removes Preset1, and DefaultPreset=1 is written even for an empty library.
  ASSERT_TRUE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
  EXPECT_EQ(fx.files.files[kLibraryPath],
            std::string("[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=") + kClassIdKey +
                "\r\nDefaultPreset=1\r\n");
}

TEST(PresetLibrarySave, FailuresAreReportedAndLeaveTheFileAlone) {
  for (bool unreadable : {false, true}) {
    Fixture fx;
    auto lib = fx.load(presetFile({{"a", ""}}));
    const std::string before = fx.files.files[kLibraryPath];
    if (unreadable) {
      fx.files.unreadable.insert(kLibraryPath);
    } else {
      fx.files.failWrites = true;
    }
    lib->presets.clear();
    EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, kLibraryPath));
    EXPECT_EQ(fx.files.files[kLibraryPath], before);
    ASSERT_EQ(fx.messages.shown.size(), 1u);
    EXPECT_EQ(fx.messages.shown[0].text,
              std::string("The preset file\n\"") + kLibraryPath +
                  (unreadable ? "\"\ncould not be read, so the presets were not saved: another "
                                "program may be using it. Your changes stay in this window; save "
                                "again once the file is free."
                              : "\"\ncould not be written."));
    EXPECT_EQ(fx.messages.shown[0].owner, kOwner);
    EXPECT_EQ(fx.messages.shown[0].icon, MessageIcon::Error);
  }
}

TEST(PresetIdentifiers, NeverACommandAndUniqueBeyondTheMenuRange) {
  Fixture fx;
  auto lib = fx.make();
  EXPECT_EQ(lib->NextPresetId(), 3501);
  // Asking for an identifier reserves nothing: the loop receives 3501 again although it was just
  // returned. 8000 records run past the skipped commands around 5000 and 10500.
  for (int i = 0; i < 8000; ++i) {
    auto r = std::make_unique<PresetRecord>();
    r->presetId = lib->NextPresetId();
    lib->presets.push_back(std::move(r));
  }
  std::vector<int> all = ids(*lib);
  for (int id : all) {
    EXPECT_TRUE(id >= 3501 && id <= 0xFFFF) << id;
    EXPECT_FALSE(id == 5000 || id == 5001 || (id >= 10500 && id <= 10505) ||
                 (id >= 1501 && id <= 1504))
        << id;
  }
  // Counting from 3501, index 1498 is 4999. The next two numbers are commands, so index 1499 jumps
  // to 5002. This must be checked before the sort below.
  EXPECT_EQ(all[1498], 4999);
  EXPECT_EQ(all[1499], 5002);
  // adjacent_find compares neighbours only, so duplicates have to be brought together first.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());

  // At the end of the command range the lowest free identifier is taken again.
  lib->presets.resize(2);
  // 0xFFFF is the highest identifier allowed, so the next one cannot be found above it. The search
  // then starts from the bottom: 3501 is free while 3502 is taken, and once 3501 is taken, 3502 is
  // the answer.
  lib->presets[0]->presetId = 3502;
  lib->presets[1]->presetId = 0xFFFF;
  EXPECT_EQ(lib->NextPresetId(), 3501);
  lib->presets[0]->presetId = 3501;
  EXPECT_EQ(lib->NextPresetId(), 3502);
}

}  // namespace
}  // namespace presets::testing
