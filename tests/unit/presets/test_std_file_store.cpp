/*
 * Runs the file store against real files in a temporary folder. The first test reads and replaces
 * directly; the second saves through a PresetLibrary, once with a store whose last step fails and
 * once with a working one, and looks at what is left on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "class_id.h"
#include "fakes.h"
#include "std_file_store.h"

namespace presets::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the folder's name over the X's, so it needs a writable array and not a
    // literal.
    char pattern[] = "/tmp/kvwahwah-presets-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
  }
  ~TempFolder() {
    std::string command = "rm -rf '" + folder_ + "'";
    if (!folder_.empty()) (void)std::system(command.c_str());
  }
  std::string file(const char* name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

// The process dies between writing the temporary file and replacing the old one.
class CrashBeforeRename : public StdFileStore {
 protected:
  bool commit(const std::string&, const std::string&) override { return false; }
};

TEST(StdFileStore, ReadsReplacesAndTellsMissingFromUnreadable) {
  TempFolder dir;
  StdFileStore store;
  std::string bytes = "stale";
  EXPECT_EQ(store.read(dir.file("none.ini"), bytes), ReadStatus::Missing);
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(store.replace(dir.file("a.ini"), std::string("x\0y\r\n", 5)));
  ASSERT_EQ(store.read(dir.file("a.ini"), bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, std::string("x\0y\r\n", 5));
  EXPECT_FALSE(store.replace(dir.file("no/such/folder.ini"), "x"));
  EXPECT_FALSE(store.replace("", "x"));
}

TEST(StdFileStore, InterruptedSaveLeavesTheOldFileWhole) {
  TempFolder dir;
  const std::string path = dir.file("kvWahwahVST.ini");
  const std::string old = presetFile({{"Precious", "Bank"}});
  {
    // Written without the store under test; the inner block closes the stream, so all bytes have
    // reached the file before the save.
    std::ofstream out(path, std::ios::binary);
    out << old;
  }
  FakeMessages messages;
  FakeEnvironment environment;
  CrashBeforeRename crashing;
  PresetLibrary lib(nullptr, kOwner, kPluginName,
                    PresetServices{&environment, &messages, nullptr, &crashing});
  environment.module = "";  // no folder found: the path is handed in directly below
  // With the presets gone, a save that did get through would drop Precious and so differ from the
  // old bytes.
  lib.presets.clear();
  EXPECT_FALSE(lib.SavePresetFile(kClassIdKey, path.c_str()));
  EXPECT_EQ(slurp(path), old);
  EXPECT_EQ(messages.shown.size(), 1u);
  std::string leftover;
  EXPECT_EQ(StdFileStore().read(StdFileStore::temporaryPath(path), leftover), ReadStatus::Missing);

  StdFileStore working;
  // The same path with a working store does change, which shows that the old file survived above
  // because of the interrupted step.
  PresetLibrary saving(nullptr, kOwner, kPluginName,
                       PresetServices{&environment, &messages, nullptr, &working});
  ASSERT_TRUE(saving.SavePresetFile(kClassIdKey, path.c_str()));
  EXPECT_EQ(slurp(path).find("Precious"), std::string::npos);
}

}  // namespace
}  // namespace presets::testing
