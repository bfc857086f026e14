// Presets for the renderer: read through the preset library, found by name, applied as the
// plug-in applies them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "class_id.h"
#include "render_presets.h"

namespace {

// Each test writes its preset file from header() and preset() and reads it back with
// loadRenderPresets. TearDown removes the file even when an assertion has ended the test early.
class RenderPresets : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(path.c_str()); }

  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns; binary mode keeps the CRLF line ends as given.
  void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Loading refuses a file whose CLSID names another plug-in, so a test can pass a different one
  // to provoke that.
  static std::string header(const std::string& clsid = presets::kClassIdKey) {
    return "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=" + clsid + "\r\n";
  }
  static std::string preset(int n, const char* version, const char* name, const char* bank,
                            const char* data) {
    return "[Preset" + std::to_string(n) + "]\r\nVersion=" + version + "\r\nName=" + name +
           "\r\nBank=" + bank + "\r\nData=" + data + "\r\n";
  }

  // One file per test: ctest runs the tests side by side.
  std::string path = ::testing::TempDir() + "render_presets_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
};

TEST_F(RenderPresets, DataStringsApplyAsThePlugInAppliesThem) {
  // Wild has 13 of the 14 fields. The first field's 7 comes down to 2, 99999 to 4000 and 400 to
  // 360; the fourth field's 0 goes up to 10, and the missing Mix becomes 0.
  write(header() +
        preset(1, "3", "Plain", "Bank", "2,60,450,60,-32,2200,35,-20,120,10,150,-240,142,40") +
        // Older presets had no Mix: they play fully wet whatever the field holds.
        preset(2, "2", "Old", "Bank", "0,10,300,50,-30,2000,30,-20,120,200,300,-200,120,0") +
        // Out of range and missing fields are brought to the nearest value each may hold.
        preset(3, "3", "Wild", "", "7,-5,99999,0,-999,50,100,60,0,5,3000,-601,400"));
  std::vector<RenderPreset> list;
  std::string error;
  ASSERT_TRUE(loadRenderPresets(path, list, error)) << error;
  ASSERT_EQ(list.size(), 3u);

  struct Case {
    const char* label;
    int ints[kNumParams];
  };
  // Presets come sorted and not in file order: Old before Plain within Bank, and the one without a
  // bank last. Old's stored Mix of 0 has become 100.
  const Case cases[] = {
      {"Bank/Old", {0, 10, 300, 50, -30, 2000, 30, -20, 120, 200, 300, -200, 120, 100}},
      {"Bank/Plain", {2, 60, 450, 60, -32, 2200, 35, -20, 120, 10, 150, -240, 142, 40}},
      {"Wild", {2, 0, 4000, 10, -120, 100, 100, 60, 1, 10, 2000, -600, 360, 0}},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(list[i].label, cases[i].label) << "the library's order";
    for (int k = 0; k < kNumParams; ++k) EXPECT_EQ(list[i].ints[k], cases[i].ints[k]) << k;
  }
}

TEST_F(RenderPresets, FilesThatHoldNoPresetsOfOursSayWhy) {
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    const char* says;
  };
  // The file for another plug-in holds no presets either, yet the error has to name the wrong
  // plug-in: whose file it is gets settled before presets are looked for.
  const Case cases[] = {
      {"missing", "", "no preset file"},
      {"no CLSID", "[Preset1]\r\nVersion=3\r\n", "not a preset file"},
      {"another plug-in",
       header("SOFTWARE\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000000}"),
       "another plug-in"},
      {"no presets", header(), "no presets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of an earlier row or run, so that a row with empty text really finds none.
    std::remove(path.c_str());
    if (!c.text.empty()) write(c.text);
    std::vector<RenderPreset> list;
    std::string error;
    EXPECT_FALSE(loadRenderPresets(path, list, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(RenderPresets, FoundByLabelOrByAnUnsharedName) {
  // The same data serves all the presets, since the lookup is tested on bank and name alone.
  const char* data = "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100";
  write(header() + preset(1, "3", "Guitar Quack", "Envelope", data) +
        preset(2, "3", "Guitar Funk", "Envelope", data) +
        preset(3, "3", "Funk 90 BPM", "Tempo", data) + preset(4, "3", "Twin", "A", data) +
        preset(5, "3", "Twin", "B", data) + preset(6, "3", "Loose", "", data) +
        preset(7, "3", "Tempo/Odd", "", data));
  std::vector<RenderPreset> list;
  std::string error;
  ASSERT_TRUE(loadRenderPresets(path, list, error)) << error;

  struct Case {
    const char* wanted;
    const char* found;  // null: not found
    const char* says;   // in the error, or in the order given
  };
  // A name alone is enough when one bank holds it; Twin is in two, so the error lists both labels.
  // For Guitar Quak the closest name comes first: Quack stands before Funk, although sorting by
  // name would put Funk first.
  const Case cases[] = {
      {"Envelope/Guitar Quack", "Envelope/Guitar Quack", ""},
      {"envelope/GUITAR quack", "Envelope/Guitar Quack", ""},
      {"Guitar Quack", "Envelope/Guitar Quack", ""},
      {"Loose", "Loose", ""},
      {"Tempo/Odd", "Tempo/Odd", ""},  // a slash in a name outside every bank
      {"A/Twin", "A/Twin", ""},
      {"Twin", nullptr, "give the bank too:\n  A/Twin\n  B/Twin"},
      {"Guitar Quak", nullptr, "close names:\n  Envelope/Guitar Quack\n  Envelope/Guitar Funk"},
      {"Funk", nullptr, "Tempo/Funk 90 BPM"},
      {"Envelope/", nullptr, "Envelope/Guitar"},
      {"Nothing Like It", nullptr, "--list-presets"},
      {"", nullptr, "no preset is called ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    // Text left from the previous row could otherwise satisfy the search in the error below.
    error.clear();
    const RenderPreset* p = findRenderPreset(list, c.wanted, error);
    if (c.found) {
      ASSERT_NE(p, nullptr) << error;
      EXPECT_EQ(p->label, c.found);
    } else {
      EXPECT_EQ(p, nullptr);
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

}  // namespace
