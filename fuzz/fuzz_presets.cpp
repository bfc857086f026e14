// Arbitrary bytes as a preset file: load, sort, import the same bytes, export, save, and the
// saved file must read back as the library that was saved. Built with libFuzzer under ASan and
// UBSan by scripts/fuzz-presets.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "class_id.h"
#include "fakes.h"
#include "preset_library.h"
#include "preset_views.h"

using namespace presets;
using namespace presets::testing;

namespace {

constexpr const char* kImportPath = "C:\\Exchange\\import.ini";
constexpr const char* kExportAll = "C:\\Exchange\\all.ini";
constexpr const char* kExportSome = "C:\\Exchange\\some.ini";

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "preset fuzz check failed: %s\n", what);
    std::abort();
  }
}

void checkInvariants(const PresetLibrary& lib) {
  for (size_t i = 0; i < lib.presets.size(); ++i) {
    const PresetRecord& r = *lib.presets[i];
    check(std::strlen(r.presetName) < kNameSize && std::strlen(r.bankName) < kNameSize, "names");
    check(r.dataString.size() < kDataSize, "data size");
    check(r.presetId >= kFirstPresetId && r.presetId <= kLastPresetId, "id range");
    check(!isReservedCommand(r.presetId), "id is a command");
    for (size_t j = 0; j < i; ++j) check(lib.presets[j]->presetId != r.presetId, "unique ids");
  }
}

// Every preset shows exactly once in the presets menu and in the manager's tree.
void checkViews(PresetLibrary& lib) {
  size_t inMenu = 0;
  for (const PresetMenuItem& item : buildPresetMenuPlan(lib).items) {
    inMenu += item.command == 0 ? item.submenu.size() : 1;
  }
  check(inMenu == lib.presets.size(), "menu shows every preset once");
  size_t inTree = 0;
  for (const PresetTreeNode& node : buildPresetTreePlan(lib)) {
    inTree += node.isBank ? node.presetIds.size() : 1;
  }
  check(inTree == lib.presets.size(), "tree shows every preset once");
}

void checkSorted(const PresetLibrary& lib) {
  for (size_t i = 1; i < lib.presets.size(); ++i) {
    check(!presetGreater(*lib.presets[i - 1], *lib.presets[i]), "sorted");
  }
}

bool sameRecord(const PresetRecord& a, const PresetRecord& b) {
  return a.formatVersion == b.formatVersion && std::strcmp(a.presetName, b.presetName) == 0 &&
         std::strcmp(a.bankName, b.bankName) == 0 && a.dataString == b.dataString;
}

// The file holds `expected` as its first preset sections, in order. Sections behind them may
// come back as well: a stray section behind a gap is read once the gap is written.
void checkReadsBack(Fixture& fx, const std::string& path, const PresetLibrary& expected) {
  auto back = fx.make();
  std::strcpy(back->classIdKey, kClassIdKey);
  back->ReadPresetSections(path.c_str(), false);
  check(back->presets.size() >= expected.presets.size(), "presets lost");
  for (size_t i = 0; i < expected.presets.size(); ++i) {
    check(sameRecord(*back->presets[i], *expected.presets[i]), "preset changed on the way");
  }
}

void run(const std::string& bytes, unsigned answers) {
  Fixture fx;
  fx.files.files[kLibraryPath] = bytes;
  fx.files.files[kImportPath] = bytes;
  fx.files.files[kExportSome] = bytes;
  fx.messages.defaultAnswer = Answer::No;
  for (int i = 0; i < 32; ++i) {
    fx.messages.answers.push_back(((answers >> (i % 8)) & 1) ? Answer::Yes : Answer::No);
  }
  auto lib = fx.make();
  lib->LoadPresetFile(kClassIdKey, kPresetFileName);
  checkInvariants(*lib);
  checkSorted(*lib);

  lib->managerWindow = kManager;
  lib->ImportPresetFile(kImportPath);
  checkInvariants(*lib);
  lib->SortPresets();
  checkSorted(*lib);
  if (!lib->presets.empty()) lib->SetCurrentPresetId(lib->presets.back()->presetId);
  checkViews(*lib);

  check(lib->ExportSelection(kClassIdKey, kExportAll, {SelectionKind::All, 0}), "export all");
  checkReadsBack(fx, kExportAll, *lib);
  if (!lib->presets.empty()) {
    const int32_t first = lib->presets.front()->presetId;
    const int32_t last = lib->presets.back()->presetId;
    check(lib->ExportSelection(kClassIdKey, kExportSome, {SelectionKind::Bank, first}), "bank");
    check(lib->ExportSelection(kClassIdKey, kExportSome, {SelectionKind::Preset, last}), "one");
    auto some = fx.make();
    std::strcpy(some->classIdKey, kClassIdKey);
    check(some->ImportPresetFile(kExportSome), "exported file imports");
    check(!some->presets.empty() && sameRecord(*some->presets[0], *lib->FindPreset(last)),
          "exported preset is Preset1");
  }

  check(lib->SavePresetFile(kClassIdKey, kLibraryPath), "save");
  checkReadsBack(fx, kLibraryPath, *lib);

  // A save may move preset sections to the end of the file once; saving the same library
  // again then leaves the file as it is.
  check(lib->SavePresetFile(kClassIdKey, kLibraryPath), "second save");
  const std::string second = fx.files.files[kLibraryPath];
  check(lib->SavePresetFile(kClassIdKey, kLibraryPath), "third save");
  check(fx.files.files[kLibraryPath] == second, "saving again changed the file");
  checkReadsBack(fx, kLibraryPath, *lib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const unsigned answers = size > 0 ? data[size - 1] : 0u;
  run(bytes, answers);
  // Most inputs carry no CLSID of ours; the same bytes behind our own header reach the presets.
  run("[Plug-in]\r\nCLSID=" + std::string(kClassIdKey) + "\r\n" + bytes, answers);
  return 0;
}
