// Saves on a volume that is really full, which no fake plays faithfully: Wine's way of growing a
// file, the volume's page-sized allocation and the errors come from the system itself.
// full_volume.sh mounts the small volume, makes its folder "closed" (no new file may be made
// there, the preset file itself stays writable) and names the volume in WAHWAH_FULL_VOLUME.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "preset_file_fixture.h"
#include "win32_preset_services.h"

using presetfile::PresetFileThroughPlugin;
using presetfile::readAll;
using presets::Win32FileStore;
using testhost::ModalUi;

namespace {

std::string volumeRoot() {
  const char* root = std::getenv("WAHWAH_FULL_VOLUME");
  return root ? root : "";
}

uint64_t freeBytes(const std::string& root) {
  ULARGE_INTEGER available{};
  GetDiskFreeSpaceExA((root + "\\").c_str(), &available, nullptr, nullptr);
  return available.QuadPart;
}

uint64_t unitOfSpace(const std::string& root) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  GetDiskFreeSpaceA((root + "\\").c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                    &clusters);
  return uint64_t{sectorsPerCluster} * bytesPerSector;
}

// Files here are kilobytes long: a difference is told by its place, not by both texts.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size() << " were expected, first "
         << "difference at " << at << ": \"" << actual.substr(at, 40) << "\"";
}

// Names in `folder` other than the preset file and the filler, one a line.
std::string strayFiles(const std::string& folder) {
  std::string names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != ".." && name != "kvWahwahVST.ini" && name != "filler") {
      names += name + "\n";
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Takes every byte of the volume, then gives back what a test asks for.
class Filler {
 public:
  explicit Filler(const std::string& root) : path_(root + "\\open\\filler") {}
  ~Filler() { DeleteFileA(path_.c_str()); }

  bool fill() {
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    static const char zeros[512] = {};
    DWORD written = 0;
    while (WriteFile(file, zeros, sizeof zeros, &written, nullptr) && written == sizeof zeros) {
    }
    const bool full = GetLastError() == ERROR_DISK_FULL;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    size_ = static_cast<uint64_t>(size.QuadPart);
    CloseHandle(file);
    return full;
  }
  // Shrinks the filler by `bytes` (whole units of the volume's allocation).
  bool release(uint64_t bytes) {
    if (bytes > size_) return false;
    // Under Wine, setting a file's own length again fails on a full volume when the file ends
    // at a unit's boundary.
    if (bytes == 0) return true;
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    size_ -= bytes;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size_);
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
  }

 private:
  std::string path_;
  uint64_t size_ = 0;
};

// Sizes in units of the volume's allocation: the old file takes one, `freeUnits` more are free.
// In the closed folder the new content may use the old file's unit and the free ones; in the
// open one the old file stays whole until the new one is complete beside it.
struct SaveCase {
  const char* name;
  bool closedFolder;
  int freeUnits;
  long long extra;  // new size = (units the save may use) * unit + extra
  bool fits;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class FullVolumeSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(FullVolumeSave, RefusedWithTheFileUnchangedOrSavedWhole) {
  const std::string root = volumeRoot();
  if (root.empty()) GTEST_SKIP() << "WAHWAH_FULL_VOLUME is not set: run through full_volume.sh";
  const SaveCase& c = GetParam();
  const std::string path = root + (c.closedFolder ? "\\closed" : "\\open") + "\\kvWahwahVST.ini";
  const uint64_t unit = unitOfSpace(root);
  ASSERT_GT(unit, 0u);

  // Presets that fill most of one unit: a save in place may use that unit and the free ones.
  std::string old = presetfile::kHeader;
  for (int n = 1; old.size() + 200 < unit; ++n) {
    old += "[Preset" + std::to_string(n) + "]\r\n" + presetfile::kFast;
  }
  {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, old.data(), static_cast<DWORD>(old.size()), &written, nullptr));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
  }
  Filler filler(root);
  ASSERT_TRUE(filler.fill());
  ASSERT_TRUE(filler.release(c.freeUnits * unit));
  ASSERT_EQ(freeBytes(root), c.freeUnits * unit);

  const uint64_t usable = (c.closedFolder ? 1 + c.freeUnits : c.freeUnits) * unit;
  const std::string bytes(static_cast<size_t>(static_cast<long long>(usable) + c.extra), 'n');
  EXPECT_EQ(Win32FileStore().replace(path, bytes), c.fits);
  EXPECT_TRUE(sameBytes(readAll(path), c.fits ? bytes : old));
  // Nothing was left behind beside it, and the space the save could not use is free again.
  EXPECT_EQ(strayFiles(root + "\\open"), "");
  if (!c.fits) {
    EXPECT_EQ(freeBytes(root), c.freeUnits * unit);
  }
  if (!c.closedFolder) DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, FullVolumeSave,
                         ::testing::Values(SaveCase{"ClosedOneByteOver", true, 1, 1, false},
                                           SaveCase{"ClosedFarOver", true, 1, 40000, false},
                                           SaveCase{"ClosedNothingFree", true, 0, 1, false},
                                           SaveCase{"ClosedExactlyFills", true, 1, 0, true},
                                           SaveCase{"ClosedShrinks", true, 0, -3000, true},
                                           SaveCase{"OpenOneByteOver", false, 1, 1, false},
                                           SaveCase{"OpenExactlyFills", false, 1, 0, true}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                           return std::string(info.param.name);
                         });

// The user's save through the plug-in, whose folder is closed to new files as installed.
class FullVolumePlugin : public PresetFileThroughPlugin {
 protected:
  std::string presetFolder() override { return volumeRoot() + "\\closed"; }
  void SetUp() override {
    if (volumeRoot().empty()) GTEST_SKIP() << "WAHWAH_FULL_VOLUME is not set";
    PresetFileThroughPlugin::SetUp();
  }
};

TEST_F(FullVolumePlugin, AddingOnAFullVolumeKeepsEveryPresetAndSavesOnceThereIsRoom) {
  const std::string root = volumeRoot();
  const uint64_t unit = unitOfSpace(root);
  // A section of the user's own pads the file to just short of its unit's end, so that the
  // added preset needs one unit more.
  const std::string presets = presetfile::kHeader + "[Preset1]\r\n" + presetfile::kFast +
                              "[Preset2]\r\n" + presetfile::kOld;
  const std::string notesHead = "[Notes]\r\nText=";
  ASSERT_LT(presets.size() + notesHead.size() + 40, unit);
  const std::string notes =
      notesHead + std::string(unit - presets.size() - notesHead.size() - 40, 'w') + "\r\n";
  write(presets + notes);
  const std::string before = readAll(path);
  Filler filler(root);
  ASSERT_TRUE(filler.fill());
  ASSERT_EQ(freeBytes(root), 0u);

  ASSERT_TRUE(editor->open());
  ModalUi refused;
  addPreset("Mine", refused, IDOK);
  ASSERT_EQ(refused.messages.size(), 1u) << refused.report();
  EXPECT_NE(refused.messages[0].text.find("could not be written"), std::string::npos)
      << refused.messages[0].text;
  EXPECT_TRUE(sameBytes(readAll(path), before));

  ASSERT_TRUE(filler.release(unit));
  ModalUi saved;
  addPreset("Second", saved);
  EXPECT_TRUE(saved.messages.empty()) << saved.report();
  const std::string text = readAll(path);
  for (const char* name : {"Name=Fast\r\n", "Name=Old\r\n", "Name=Mine\r\n", "Name=Second\r\n"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  EXPECT_NE(text.find(notes), std::string::npos) << "the user's own section is gone";
}

}  // namespace
