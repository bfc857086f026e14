#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "editor_layout.h"
#include "editor_tables.h"
#include "editor_text.h"

namespace {

// The result is scaled by ten for each decimal, so "7" with one decimal gives 70, and surplus
// digits are cut, not rounded. Leading blanks and a minus sign are accepted, a plus sign is not,
// and reading stops at the first other character. Too large a number saturates: "429496729.6"
// scales to 4294967296, which is 2 to the power 32 and would wrap to 0 in 32 bits.
TEST(ParseDecimal, ReadsTypedValues) {
  struct Case {
    const char* text;
    int decimals;
    int expected;
  } cases[] = {
      {"7.4", 1, 74},
      {"7.45", 1, 74},
      {"7", 1, 70},
      {"-1.1", 1, -11},
      {" .5", 1, 5},
      {"3.x", 1, 30},
      {"abc", 1, 0},
      {"+5", 1, 0},
      {"", 1, 0},
      {"784", 0, 784},
      {"12.7", 0, 12},
      {"\t 42abc", 0, 42},
      {"-", 0, 0},
      {"12.34", 1, 123},
      {"-0.5", 1, -5},
      {"1.", 1, 10},
      {"99999999999", 0, INT_MAX},
      {"-99999999999", 0, INT_MIN},
      {"429496729.6", 1, INT_MAX},
      {"2147483647", 0, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseDecimal(c.text, c.decimals), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(parseDecimal(nullptr, 1), 0);
}

// The sign has to be handled apart from the digits: -5 / 10 is 0 in integers, so "-0.5" would lose
// its minus. From -9999 downwards the text is "-Inf." with a full stop, unlike the peak display.
// INT_MIN is included because negating it overflows.
TEST(FormatTenths, SignMagnitudeAndInfinity) {
  const std::map<int, std::string> cases = {
      {74, "7.4"},      {-11, "-1.1"},      {-5, "-0.5"},
      {0, "0.0"},       {360, "36.0"},      {-9998, "-999.8"},
      {-9999, "-Inf."}, {INT_MIN, "-Inf."}, {INT_MAX, "214748364.7"},
  };
  for (const auto& [value, expected] : cases) {
    char text[24];
    formatTenths(value, text, sizeof text);
    EXPECT_EQ(std::string(text), expected) << value;
  }
  // The full text "-12.0" needs six bytes; four leave room for three characters and the
  // terminator.
  char small[4];
  formatTenths(-120, small, sizeof small);  // cut, still terminated
  EXPECT_EQ(std::string(small), "-12");
}

TEST(FormatValue, ModeNamesAndForms) {
  char text[24];
  const char* modes[] = {"Manual", "Auto", "Triggered"};
  for (int m = 0; m < 3; ++m) {
    formatValue(ValueForm::ModeName, m, text, sizeof text);
    EXPECT_STREQ(text, modes[m]);
  }
  // A mode outside the names gives an empty text instead of reading past the list. This can
  // happen, as a host may set such a mode.
  for (int m : {-1, 3, INT_MAX}) {
    formatValue(ValueForm::ModeName, m, text, sizeof text);
    EXPECT_STREQ(text, "") << m;
  }
  formatValue(ValueForm::Integer, -5, text, sizeof text);
  EXPECT_STREQ(text, "-5");
  formatValue(ValueForm::Tenths, -200, text, sizeof text);
  EXPECT_STREQ(text, "-20.0");
}

// The value is 200 times the base-ten logarithm of the amplitude, with the fraction dropped.
// Amplitude 0.5 gives about -60.2 and so -60; 0.001f gives slightly more than -600 and so -599.
// Silence has no logarithm and maps to METER_NOLEVEL.
TEST(LevelToTenths, TruncatesTowardZero) {
  struct Case {
    float amplitude;
    int expected;
  } cases[] = {
      {0.0f, METER_NOLEVEL}, {0.5f, -60},    {2.0f, 60}, {1.0f, 0},
      {0.01f, -400},         {0.001f, -599},  // 0.001f lies just above 1/1000 {-0.5f,
                                              // METER_NOLEVEL},
  };
  for (const Case& c : cases) EXPECT_EQ(levelToTenths(c.amplitude), c.expected) << c.amplitude;
  // Values no processing should produce still give a defined answer.
  EXPECT_EQ(levelToTenths(std::numeric_limits<float>::quiet_NaN()), METER_NOLEVEL);
  // Only the sign is checked, so the exact result for infinity is left open.
  EXPECT_GT(levelToTenths(std::numeric_limits<float>::infinity()), 0);
}

// Every character is a fixed number of pixels wide.
struct FixedWidth final : TextMeasure {
  int perChar;
  // Widths given for particular texts; these take precedence over the width per character.
  std::map<std::string, int> exact;
  explicit FixedWidth(int p) : perChar(p) {}
  int textWidth(const char* text) override {
    auto it = exact.find(text);
    return it != exact.end() ? it->second : perChar * static_cast<int>(std::strlen(text));
  }
};

// The gap fills a width of 47 pixels at 3 pixels a blank: both text widths are subtracted from 47
// and the rest is divided by 3, with at least one blank kept. Texts of 25 pixels each leave -3,
// which would mean -1 blanks. A peak of -1000 already reads "-Inf", while -999 is still shown as
// "-99.9".
TEST(PeakText, BlanksFromMeasuredWidths) {
  struct Case {
    int left, right, widthL, widthR;
    const char* expected;
  } cases[] = {
      {-60, 60, 20, 20, "-6.0  6.0"},  // (47-40)/3 = 2
      {-63, 35, 25, 25, "-6.3 3.5"},   // negative quotient: at least one
      {METER_NOLEVEL, METER_NOLEVEL, 10, 10, "-Inf         -Inf"},  // 27/3 = 9
      {-1000, -999, 0, 0, "-Inf               -99.9"},              // 47/3 = 15
      {0, -5, 23, 23, "0.0 -0.5"},  // 1/3 truncates to 0: at least one
  };
  for (const Case& c : cases) {
    // With zero pixels per character, only the widths registered below count.
    FixedWidth measure(0);
    char l[16], r[16];
    // Rebuilds the two texts the formatter is expected to measure, because the fake looks widths
    // up by exact text. A mismatch would silently measure 0 and change the number of blanks.
    snprintf(l, sizeof l, "%s", c.left < -999 ? "-Inf" : "");
    if (!*l) snprintf(l, sizeof l, "%.1f", c.left * 0.1);
    snprintf(r, sizeof r, "%s", c.right < -999 ? "-Inf" : "");
    if (!*r) snprintf(r, sizeof r, "%.1f", c.right * 0.1);
    measure.exact[l] = c.widthL;
    // Equal texts share one map entry, so a case with two different widths for them could not be
    // represented.
    if (std::strcmp(l, r) == 0)
      ASSERT_EQ(c.widthL, c.widthR);
    else
      measure.exact[r] = c.widthR;
    char text[64];
    formatPeakText(measure, c.left, c.right, text, sizeof text);
    EXPECT_EQ(std::string(text), c.expected) << c.left << ' ' << c.right;
  }
}

// The whole text would be 23 characters: "-Inf" twice with 15 blanks between. Eight bytes keep the
// first seven and the terminator.
TEST(PeakText, NarrowBufferStaysTerminated) {
  FixedWidth measure(0);
  char text[8];
  formatPeakText(measure, -1000, -1000, text, sizeof text);
  EXPECT_EQ(std::strlen(text), 7u);
  EXPECT_EQ(std::string(text, 4), "-Inf");
}

// Values are written in parameter order as raw integers, so 74 stands for 7.4.
TEST(DataString, FourteenIntegers) {
  int values[kNumParams];
  for (int i = 0; i < kNumParams; ++i) values[i] = kParams[i].defaultInt;
  char text[200];
  formatDataString(values, text, sizeof text);
  EXPECT_STREQ(text, "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100");
}

struct FakeRegistry final : RegistryReader {
  std::map<std::string, std::string> values;  // "key|value name" ("key|" for the default)
  bool readString(const char* key, const char* name, char* out, size_t size) override {
    auto it = values.find(std::string(key) + "|" + (name ? name : ""));
    // As the system does, a value without room for its terminator is not read.
    if (it == values.end() || it->second.size() >= size) return false;
    snprintf(out, size, "%s", it->second.c_str());
    return true;
  }
};

TEST(HelpPath, RegistryLookupThenTheRunningLibrary) {
  const char* key = "SOFTWARE\\Classes\\CLSID\\{X}";
  const std::string inproc = std::string(key) + "\\InProcserver32|";
  const std::string plugin = std::string(key) + "|PluginPath";
  const std::string longFolder(250, 'a');
  const std::string longLibrary = "C:\\" + std::string(245, 'b') + "\\x.dll";
  const char* running = "D:\\Copied here\\kvWahwahVST.dll";
  struct Case {
    const char* pluginPath;  // null: absent
    const char* library;     // null: absent
    const char* running;     // the running library's file name; null: unknown
    std::string expected;
  } cases[] = {
      {"C:\\Plug-ins", nullptr, running, "C:\\Plug-ins\\PalverokvWahwah.chm"},
      {"C:\\Plug-ins\\", nullptr, running, "C:\\Plug-ins\\PalverokvWahwah.chm"},
      {"C:\\A", "C:\\B\\x.dll", running, "C:\\A\\PalverokvWahwah.chm"},
      {"", nullptr, nullptr, "\\PalverokvWahwah.chm"},
      {nullptr, "C:\\Plug-ins\\x.dll", running, "C:\\Plug-ins\\PalverokvWahwah.chm"},
      {nullptr, "x.dll", running, "x.dll"},
      // Without registration: beside the library that is running.
      {nullptr, nullptr, running, "D:\\Copied here\\PalverokvWahwah.chm"},
      {nullptr, nullptr, "kvWahwahVST.dll", ""},
      {nullptr, nullptr, nullptr, ""},
      // Entries that would not fit are refused, not cut, and the next place is tried.
      {longFolder.c_str(), "C:\\B\\x.dll", running, "C:\\B\\PalverokvWahwah.chm"},
      {longFolder.c_str(), longLibrary.c_str(), running, "D:\\Copied here\\PalverokvWahwah.chm"},
      {nullptr, nullptr, longLibrary.c_str(), ""},
  };
  for (const Case& c : cases) {
    FakeRegistry registry;
    if (c.pluginPath) registry.values[plugin] = c.pluginPath;
    if (c.library) registry.values[inproc] = c.library;
    char path[kPathRoom] = "junk";
    helpFilePath(registry, key, c.running, path, sizeof path);
    EXPECT_EQ(std::string(path), c.expected)
        << (c.pluginPath ? c.pluginPath : "-") << " " << (c.library ? c.library : "-") << " "
        << (c.running ? c.running : "-");
  }
}

// Command numbers stay the same for both setups, and only the two copy texts change to name the
// other setup. The third entry has no text and command 0, which the editor ignores.
TEST(SetupMenu, TextsFollowTheSetupInUse) {
  const SetupMenu a = setupMenuFor(0);
  const SetupMenu b = setupMenuFor(1);
  const char* textsA[] = {"Setup A", "Setup B", nullptr, "Copy to B", "Copy from B"};
  const char* textsB[] = {"Setup A", "Setup B", nullptr, "Copy to A", "Copy from A"};
  const int commands[] = {10502, 10503, 0, 10504, 10505};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.items[i].command, commands[i]);
    EXPECT_EQ(b.items[i].command, commands[i]);
    EXPECT_EQ(a.items[i].text == nullptr, textsA[i] == nullptr);
    if (textsA[i]) {
      EXPECT_STREQ(a.items[i].text, textsA[i]);
      EXPECT_STREQ(b.items[i].text, textsB[i]);
    }
  }
}

// The tables are written out by hand; these hold them to the parameter model and the layout.
TEST(EditorTables, AgreeWithParametersAndLayout) {
  auto inLayout = [](int id) {
    for (const ControlPlace& p : kControlPlaces)
      if (p.id == id) return true;
    return false;
  };
  for (const ControlParam& c : kControlParams) EXPECT_TRUE(inLayout(c.id)) << c.id;
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(paramOfControl(kParamBoxIds[i]), i);
  // Counts refresh groups per parameter. None would leave a control stale after a refresh, and two
  // would write it twice.
  int seen[kNumParams] = {};
  for (const RefreshGroup& g : kRefreshGroups) {
    ++seen[g.param];
    EXPECT_EQ(paramOfControl(g.box), g.param) << g.key;
    // A slider of 0 means the group has only a box.
    if (g.slider) {
      EXPECT_EQ(paramOfControl(g.slider), g.param) << g.key;
    }
    // A key outside its own group could not be matched by the control that was changed.
    EXPECT_TRUE(g.key == g.box || g.key == g.slider) << g.key;
    // Display kinds other than mode names and integers are expected to be shown in tenths.
    const ParamDisplay d = kParams[g.param].display;
    const ValueForm expected = d == ParamDisplay::ModeName  ? ValueForm::ModeName
                               : d == ParamDisplay::Integer ? ValueForm::Integer
                                                            : ValueForm::Tenths;
    EXPECT_EQ(g.form, expected) << g.key;
  }
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(seen[i], 1) << i;
  for (const SliderSetup& s : kSliderSetups) {
    const int p = paramOfControl(s.id);
    // Stops here on -1, which would otherwise index in front of the parameter table.
    ASSERT_GE(p, 0) << s.id;
    EXPECT_EQ(s.minimum, kParams[p].minimum) << s.id;
    EXPECT_EQ(s.maximum, kParams[p].maximum()) << s.id;
    EXPECT_EQ(s.defaultValue, kParams[p].defaultInt) << s.id;
  }
  EXPECT_EQ(paramOfControl(kIdBypass), -1);
  // The number of decimals decides how typed text is scaled, so it must suit the parameter: box
  // 10006 takes tenths, box 10003 whole numbers.
  EXPECT_EQ(decimalsOfBox(10006), 1);
  EXPECT_EQ(decimalsOfBox(10003), 0);
  EXPECT_EQ(decimalsOfBox(10015), 1);
}

}  // namespace
