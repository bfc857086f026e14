/*
 * Checks where the preset file is looked for and what a save does when no place was found. Each
 * table row fills a fresh fake environment with registry values and a module path, runs
 * findPresetFilePath once and compares both the path and the return value. The second test goes
 * through the library instead and counts writes and messages in the fixture's fakes.
 */
#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "preset_location.h"

namespace presets::testing {
namespace {

// PluginPath is tried first, then the default value of InProcserver32, then the module's own path;
// a source that yields no usable folder passes the search on to the next.
TEST(PresetLocation, RegistryStepsAndTheModuleFallback) {
  const std::string key = kClassIdKey;
  const std::string server = key + "\\InProcserver32";
  // With the backslash and the 15 characters of kvWahwahVST.ini this makes 266, a path the table
  // expects to be passed over in favour of the module's folder.
  const std::string longFolder(250, 'd');
  struct Case {
    const char* what;
    const char* pluginPath;  // null: no value
    const char* inProcServer;
    const char* module;
    std::string expected;
  } cases[] = {
      {"plain folder", "C:\\VST", nullptr, nullptr, "C:\\VST\\kvWahwahVST.ini"},
      {"trailing backslash", "C:\\VST\\", nullptr, nullptr, "C:\\VST\\kvWahwahVST.ini"},
      {"PluginPath wins", "C:\\A", "C:\\B\\kvWahwahVST.dll", nullptr, "C:\\A\\kvWahwahVST.ini"},
      {"registered library", nullptr, "C:\\B\\kvWahwahVST.dll", nullptr, "C:\\B\\kvWahwahVST.ini"},
      {"upper-case DLL", nullptr, "C:\\B\\X.DLL", nullptr, "C:\\B\\kvWahwahVST.ini"},
      {"dll anywhere", nullptr, "C:\\my.dlls\\host", nullptr, "C:\\my.dlls\\kvWahwahVST.ini"},
      {"no backslash", nullptr, "kvWahwahVST.dll", "D:\\Copied\\kvWahwahVST.dll",
       "D:\\Copied\\kvWahwahVST.ini"},
      {"not a dll", nullptr, "C:\\B\\server.exe", "D:\\M\\k.dll", "D:\\M\\kvWahwahVST.ini"},
      {"empty PluginPath", "", nullptr, "D:\\M\\k.dll", "D:\\M\\kvWahwahVST.ini"},
      {"too long is skipped, not cut", longFolder.c_str(), nullptr, "D:\\M\\k.dll",
       "D:\\M\\kvWahwahVST.ini"},
      {"nothing at all", nullptr, nullptr, nullptr, ""},
      {"module without folder", nullptr, nullptr, "k.dll", ""},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    if (c.pluginPath) env.values[{key, "PluginPath"}] = c.pluginPath;
    if (c.inProcServer) env.values[{server, ""}] = c.inProcServer;
    if (c.module) env.module = c.module;
    // The old text must be gone even when nothing is found, or the rows expecting an empty path
    // would read it back.
    char path[kPathSize] = "stale";
    bool found = findPresetFilePath(env, nullptr, kClassIdKey, kPresetFileName, path);
    EXPECT_EQ(path, c.expected) << c.what;
    EXPECT_EQ(found, !c.expected.empty()) << c.what;
  }
}

TEST(PresetLocation, LibraryWithoutAPathNeverWrites) {
  Fixture fx;
  fx.environment.values.clear();
  auto lib = fx.make();
  lib->LoadPresetFile(kClassIdKey, kPresetFileName);
  EXPECT_STREQ(lib->presetFilePath, "");
  EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, lib->presetFilePath));
  EXPECT_EQ(fx.files.writes, 0);
  // Load and refused save together show one message; the assertion ends the test before shown[0]
  // could be read from an empty list.
  ASSERT_EQ(fx.messages.shown.size(), 1u);
  EXPECT_EQ(fx.messages.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(fx.messages.shown[0].caption, "kv:Wahwah Preset Manager");
  // Nor into a plug-in library, whatever path a caller hands over.
  EXPECT_FALSE(lib->SavePresetFile(kClassIdKey, "C:\\Plugins\\kvWahwahVST.DLL"));
  EXPECT_EQ(fx.files.writes, 0);
}

}  // namespace
}  // namespace presets::testing
