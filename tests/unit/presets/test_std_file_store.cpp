#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "class_id.h"
#include "fakes.h"
#include "in_place_rewrite.h"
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

TEST(StdFileStore, NamesAsLongAsTheSystemAllowsSave) {
  EXPECT_EQ(temporaryPathFor("C:\\VST\\kvWahwahVST.ini"), "C:\\VST\\kvWahwahVST.in~");
  EXPECT_EQ(temporaryPathFor("/tmp/presets~"), "/tmp/presets_");
  // A name of the longest length a folder entry may have leaves no room for a suffix.
  TempFolder dir;
  const std::string path = dir.file(std::string(255, 'n').c_str());
  StdFileStore store;
  ASSERT_TRUE(store.replace(path, "first"));
  ASSERT_TRUE(store.replace(path, "second"));
  std::string bytes;
  ASSERT_EQ(store.read(path, bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, "second");
}

// A file on a volume with room for `space` bytes of it: growing past that fails, and a write
// stops there, as on a full disk. A write may also break after `breakAfter` bytes, once.
class VolumeFile : public InPlaceFile {
 public:
  VolumeFile(std::string bytes, size_t room) : content(std::move(bytes)), space(room) {}
  bool readAll(std::string& bytes) override {
    bytes = content;
    return true;
  }
  bool resize(uint64_t size) override {
    if (size > space) return false;
    content.resize(size);
    return true;
  }
  bool writeAt(uint64_t offset, std::string_view bytes) override {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const size_t at = offset + i;
      if (at >= space || i == breakAfter) {
        breakAfter = std::string::npos;
        return false;
      }
      if (at >= content.size()) content.resize(at + 1);
      content[at] = bytes[i];
    }
    return true;
  }
  bool flush() override { return true; }
  std::string content;
  size_t space;
  size_t breakAfter = std::string::npos;
};

TEST(InPlaceRewrite, NeverLeavesAFileCutOrMixed) {
  const std::string old = presetFile({{"Precious", "Bank"}, {"Other", ""}});
  const std::string longer = presetFile({{"Precious", "Bank"}, {"Other", ""}, {"Added", ""}});
  const std::string shorter = presetFile({{"Other", ""}});
  struct Case {
    const char* what;
    std::string bytes;
    size_t space;
    size_t breakAfter;
    bool saved;
  } cases[] = {
      {"grows with room", longer, 1 << 20, std::string::npos, true},
      {"shrinks", shorter, old.size(), std::string::npos, true},
      // Written straight over the old content, this left the new file's first part on top of
      // the old one's tail.
      {"grows on a full volume", longer, old.size() + 10, std::string::npos, false},
      {"the disk fails mid-write", longer, 1 << 20, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VolumeFile file(old, c.space);
    file.breakAfter = c.breakAfter;
    EXPECT_EQ(rewriteInPlace(file, c.bytes), c.saved);
    EXPECT_EQ(file.content, c.saved ? c.bytes : old);
  }
}

}  // namespace
}  // namespace presets::testing
