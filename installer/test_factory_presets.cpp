// The factory preset file that the setup program installs as the user's first preset file: it
// must load completely, with every preset applicable as stored, and hold what a save of the
// library would write back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "class_id.h"
#include "data_string.h"
#include "fakes.h"
#include "parameters.h"
#include "preset_library.h"
#include "preset_views.h"

namespace {

// Keys stay in file order with duplicates kept, so the tests can check their position and count by
// index.
struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};

// Binary mode keeps the CR LF pairs that crlfLines looks for. A file that cannot be opened gives
// an empty string, which SetUp reports as a failure.
std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cast to unsigned char matters: tolower is undefined for the negative values that a plain
// char above 127 may have.
std::string folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Lines of a profile file, each of which must end with CR LF.
std::vector<std::string> crlfLines(const std::string& text, std::string& problem) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    // The lf == start test comes before text[lf - 1], which would otherwise index in front of the
    // text when its first byte is a line feed.
    if (lf == std::string::npos || lf == start || text[lf - 1] != '\r') {
      problem = "line " + std::to_string(lines.size() + 1) + " does not end with CR LF";
      return lines;
    }
    // The substring leaves out both end bytes: for "ab\r\n", lf is 3, the line is "ab" and the
    // next one starts at 4.
    lines.push_back(text.substr(start, lf - 1 - start));
    start = lf + 1;
  }
  return lines;
}

// A fault is noted in problem and parsing goes on, so with several faults the last one is
// reported. On success problem is left untouched, so the caller must pass it in empty.
std::vector<Section> parseProfile(const std::vector<std::string>& lines, std::string& problem) {
  std::vector<Section> sections;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') problem = "bad section header: " + line;
      sections.push_back({line.substr(1, line.size() - 2), {}});
    } else {
      size_t eq = line.find('=');
      if (eq == std::string::npos || sections.empty()) {
        problem = "line outside a section or without '=': " + line;
        continue;
      }
      // Only the first '=' splits the line, so a value may contain further ones; blanks around it
      // are kept.
      sections.back().keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return sections;
}

// The data string exactly as the plug-in writes it: 14 decimal integers, single commas, no
// blanks, no signs but '-'. Returns false with a reason when it is not.
bool parseDataString(const std::string& data, std::vector<int>& values, std::string& why) {
  values.clear();
  std::stringstream fields(data);
  std::string field;
  while (std::getline(fields, field, ',')) {
    // A lone "-" counts as having no sign, so it fails the digit test below. For "-11" the sign is
    // skipped and two digits are checked.
    size_t digits = field.size() > 1 && field[0] == '-' ? 1 : 0;
    // At most five digits are let through, which also keeps std::stoi below from overflowing and
    // throwing.
    if (field.size() == digits || field.size() > digits + 5 ||
        !std::all_of(field.begin() + static_cast<long>(digits), field.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      why = "field " + std::to_string(values.size()) + " is not an integer: '" + field + "'";
      return false;
    }
    values.push_back(std::stoi(field));
  }
  // std::getline yields no field after a final comma, so 14 numbers followed by a comma would pass
  // the count below.
  if (!data.empty() && data.back() == ',') {
    why = "empty last field";
    return false;
  }
  if (values.size() != kNumParams) {
    why = std::to_string(values.size()) + " fields";
    return false;
  }
  return true;
}

// The library's order: banked presets first, by bank and then name, folded to lower case; an
// empty text sorts after every other.
bool sortsBefore(const std::string& a, const std::string& b) {
  // With an empty text on either side, the result is true only when a has text and b has none; two
  // empty texts are equal, so neither sorts before the other.
  if (a.empty() || b.empty()) return !a.empty() && b.empty();
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Parses the file afresh for each test. A failed ASSERT in SetUp makes GoogleTest skip the test
// body, so the bodies may rely on at least one section being there.
class FactoryPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text = readFile(FACTORY_PRESETS_FILE);
    ASSERT_FALSE(text.empty()) << "cannot read " << FACTORY_PRESETS_FILE;
    std::string problem;
    std::vector<std::string> lines = crlfLines(text, problem);
    ASSERT_EQ(problem, "");
    sections = parseProfile(lines, problem);
    ASSERT_EQ(problem, "");
    ASSERT_FALSE(sections.empty());
  }

  std::vector<Section> sections;
};

TEST_F(FactoryPresets, PlugInSectionNamesThePluginAndItsClassKey) {
  const Section& plugin = sections.front();
  EXPECT_EQ(plugin.name, "Plug-in");
  std::vector<std::pair<std::string, std::string>> expected = {
      {"PluginName", "kv:Wahwah"},
      {"CLSID", std::string("SOFTWARE\\Classes\\CLSID\\") + EXPECTED_CLASS_ID},
      {"DefaultPreset", "1"},
  };
  // Comparing the whole vector also fails on an extra, missing or reordered key.
  EXPECT_EQ(plugin.keys, expected);
}

TEST_F(FactoryPresets, PresetSectionsAreNumberedWithoutGapsAndHoldTheFourKeys) {
  // The count includes the leading [Plug-in] section, so 21 sections mean at least 20 presets.
  ASSERT_GE(sections.size(), 21u) << "the factory set is cut short";
  for (size_t i = 1; i < sections.size(); ++i) {
    const Section& s = sections[i];
    SCOPED_TRACE(s.name);
    // Index 0 is the [Plug-in] section, so a preset's index equals its number: sections[1] must be
    // "Preset1".
    EXPECT_EQ(s.name, "Preset" + std::to_string(i));
    // Must stay an ASSERT: the lines below index keys[0] to keys[3] without a further check.
    ASSERT_EQ(s.keys.size(), 4u);
    EXPECT_EQ(s.keys[0].first, "Version");
    EXPECT_EQ(s.keys[0].second, "3");
    EXPECT_EQ(s.keys[1].first, "Name");
    EXPECT_EQ(s.keys[2].first, "Bank");
    EXPECT_EQ(s.keys[3].first, "Data");
    const std::string& name = s.keys[1].second;
    const std::string& bank = s.keys[2].second;
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 127u);
    EXPECT_LE(bank.size(), 127u);
    for (const std::string* value : {&name, &bank, &s.keys[3].second}) {
      EXPECT_NE(*value, "KEY_NOT_FOUND") << "would read as a missing key and end the file";
      // Rebuilding the string from c_str() stops at the first zero byte, so the two differ when
      // the value holds one.
      EXPECT_EQ(*value, std::string(value->c_str())) << "embedded zero";
    }
  }
}

TEST_F(FactoryPresets, EveryDataStringHoldsFourteenIntegersInRange) {
  std::set<std::string> seen;
  for (size_t i = 1; i < sections.size(); ++i) {
    const Section& s = sections[i];
    ASSERT_EQ(s.keys.size(), 4u);
    SCOPED_TRACE(s.keys[1].second);
    std::vector<int> values;
    std::string why;
    ASSERT_TRUE(parseDataString(s.keys[3].second, values, why)) << why;
    // Indexing values is in bounds because parseDataString succeeds only with exactly kNumParams
    // entries.
    for (int k = 0; k < kNumParams; ++k) {
      EXPECT_GE(values[k], kParams[k].minimum) << kParams[k].name;
      EXPECT_LE(values[k], kParams[k].maximum()) << kParams[k].name;
    }
    // Duplicates are found by comparing the text across all banks, so two presets may not share a
    // data string even under different names.
    EXPECT_TRUE(seen.insert(s.keys[3].second).second) << "same settings as another preset";
  }
}

TEST_F(FactoryPresets, NamesAreUniqueWithinABankAndInTheLibrarysOrder) {
  std::set<std::pair<std::string, std::string>> names;
  for (size_t i = 1; i < sections.size(); ++i) {
    const Section& s = sections[i];
    ASSERT_EQ(s.keys.size(), 4u);
    const std::string& name = s.keys[1].second;
    const std::string& bank = s.keys[2].second;
    // Folding both parts makes "Funk/Lead" and "funk/LEAD" the same preset, while one name may
    // appear in two different banks.
    EXPECT_TRUE(names.insert({folded(bank), folded(name)}).second)
        << "'" << name << "' twice in bank '" << bank << "'";
    if (i > 1) {
      const std::string& prevName = sections[i - 1].keys[1].second;
      const std::string& prevBank = sections[i - 1].keys[2].second;
      // Either the bank moves forward, or the banks are equal apart from case and the name does
      // not go backwards. Equal names pass here since the insert above already rejects them.
      // Checking neighbours is enough, because the order is transitive.
      bool ordered = sortsBefore(prevBank, bank) ||
                     (!sortsBefore(bank, prevBank) && !sortsBefore(name, prevName));
      EXPECT_TRUE(ordered) << "'" << prevBank << "/" << prevName << "' before '" << bank << "/"
                           << name << "'";
    }
  }
}

// The same file as the plug-in sees it, through the preset library with its folder registered.
class FactoryPresetsInTheLibrary : public FactoryPresets {
 protected:
  void SetUp() override {
    FactoryPresets::SetUp();
    bytes = readFile(FACTORY_PRESETS_FILE);
    library = platform.load(bytes);
  }

  // Declared before library, so it is destroyed after it; the library that platform loaded never
  // outlives the fixture.
  presets::testing::Fixture platform;
  std::string bytes;
  std::unique_ptr<presets::PresetLibrary> library;
};

TEST_F(FactoryPresetsInTheLibrary, LoadsEveryPresetWithoutAMessage) {
  EXPECT_TRUE(platform.messages.shown.empty());
  // One section fewer than the file has, since [Plug-in] holds no preset.
  ASSERT_EQ(library->presets.size(), sections.size() - 1);
  for (const auto& record : library->presets) {
    SCOPED_TRACE(record->presetName);
    EXPECT_EQ(record->formatVersion, presets::kCurrentFormatVersion);
    int32_t values[presets::kDataFields];
    presets::decodeDataString(record->dataString.c_str(), record->formatVersion, values);
    // Decoding and formatting again must give the same text. A field stored as "050" would come
    // back as "50" and fail, as would a number that saturates.
    EXPECT_EQ(presets::formatDataString(values), record->dataString)
        << "the preset would not play as stored";
  }
}

TEST_F(FactoryPresetsInTheLibrary, MenuHoldsEveryPresetInItsBank) {
  presets::PresetMenuPlan plan = presets::buildPresetMenuPlan(*library);
  std::set<std::string> banks;
  size_t listed = 0;
  for (const presets::PresetMenuItem& item : plan.items) {
    // An item with a nonzero command counts as one preset; command 0 marks a bank, whose presets
    // are counted through its submenu.
    if (item.command != 0) {
      ++listed;
      continue;
    }
    EXPECT_TRUE(banks.insert(item.text).second) << "bank '" << item.text << "' split in two";
    EXPECT_FALSE(item.submenu.empty());
    listed += item.submenu.size();
  }
  EXPECT_EQ(listed, library->presets.size());
  EXPECT_GE(banks.size(), 2u);
}

TEST_F(FactoryPresetsInTheLibrary, ASaveWritesTheSameFile) {
  const char* copy = "C:\\Elsewhere\\kvWahwahVST.ini";
  ASSERT_TRUE(library->SavePresetFile(presets::kClassIdKey, copy));
  // Compared byte for byte with the raw file, so key order, section order and line ends count as
  // well as the values.
  EXPECT_EQ(platform.files.files[copy], bytes);
}

// The check itself must tell a good data string from the faults it is there to catch.
TEST(DataStringCheck, RefusesMalformedStrings) {
  std::vector<int> values;
  std::string why;
  // The accepted case has negative fields, which shows that the refusals below do not come from
  // the minus signs.
  EXPECT_TRUE(parseDataString("1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100", values, why));
  for (const char* bad : {
           "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120",        // 13 fields
           "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100,5",  // 15 fields
           "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,",       // empty last field
           "1, 50,784,74,-11,2020,25,-20,120,200,300,-200,120,100",   // blank
           "1,+50,784,74,-11,2020,25,-20,120,200,300,-200,120,100",   // plus sign
           "1,50,78.4,74,-11,2020,25,-20,120,200,300,-200,120,100",   // decimal point
       }) {
    // The first two strings fail the field count and the third the trailing comma test; the rest
    // fail the digit test. Reusing values is fine, as each call clears it.
    EXPECT_FALSE(parseDataString(bad, values, why)) << bad;
  }
}

}  // namespace
