// Arbitrary bytes as a preset file: load, sort, import the same bytes, export, save, and the
// saved file must read back as the library that was saved. A load-add-save cycle must keep every
// preset and every other section the file held, or leave the file as it was. Built with
// libFuzzer under ASan and UBSan by scripts/fuzz-presets.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "class_id.h"
#include "fakes.h"
#include "file_encoding.h"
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

// A section as the profile reader splits the file: its header's name and the texts of its lines
// (line ends aside: the last line of a file gains one when something is appended).
struct Section {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<Section> sections(const std::string& text) {
  std::vector<Section> out(1);  // the lines before the first header
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    size_t brk = text.find_first_of("\r\n", pos);
    std::string line = text.substr(pos, brk == std::string::npos ? std::string::npos : brk - pos);
    if (brk == std::string::npos) {
      pos = text.size();
    } else {
      pos = brk + ((text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') ? 2 : 1);
    }
    std::string_view view = line;
    if (first && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    first = false;
    view = trimBlanks(view);
    if (!view.empty() && view[0] == '[') {
      size_t close = view.find(']');
      view.remove_prefix(1);
      if (close != std::string_view::npos) view = view.substr(0, close - 1);
      out.push_back({std::string(trimBlanks(view)), {}});
    } else {
      out.back().lines.push_back(line);
    }
  }
  return out;
}

// n of "Preset<n>" as the library numbers its sections, else 0.
long presetNumber(const std::string& name) {
  if (name.size() <= 6 || name.size() > 15 || !equalsNoCase(name.substr(0, 6), "preset") ||
      name[6] == '0') {
    return 0;
  }
  long n = 0;
  for (size_t i = 6; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

std::string content(const PresetRecord& r) {
  return std::to_string(r.formatVersion) + '\x1f' + r.presetName + '\x1f' + r.bankName + '\x1f' +
         r.dataString;
}

// Load, add a preset, save: the file afterwards holds every preset it held and the new one, and
// every section the library did not read, line for line; or the save was refused and the file
// is untouched.
void addCycle(const std::string& bytes, unsigned answers) {
  Fixture fx;
  fx.files.files[kLibraryPath] = bytes;
  fx.messages.defaultAnswer = (answers & 1) ? Answer::Yes : Answer::No;
  auto lib = fx.make();
  lib->LoadPresetFile(kClassIdKey, kPresetFileName);
  std::multiset<std::string> expected;
  for (const auto& r : lib->presets) expected.insert(content(*r));
  const size_t read = lib->presets.size();
  const int32_t added = lib->AddPreset("fuzz added", "", nullptr);
  if (added != 0) expected.insert(content(*lib->FindPreset(added)));
  if (!lib->SavePresetFile(kClassIdKey, kLibraryPath)) {
    check(fx.files.files[kLibraryPath] == bytes, "a refused save changed the file");
    return;
  }
  const std::string saved = fx.files.files[kLibraryPath];
  // A file that was not ours was replaced on the user's yes: a copy of it stays beside it.
  auto copy = fx.files.files.find("C:\\Plugins\\kvWahwahVST.bak");
  if (copy != fx.files.files.end()) {
    check(copy->second == bytes, "the copy of a replaced file differs from it");
    return;
  }
  Fixture again;
  auto back = again.load(saved);
  std::multiset<std::string> found;
  for (const auto& r : back->presets) found.insert(content(*r));
  for (const std::string& preset : expected) {
    check(found.count(preset) >= expected.count(preset), "the cycle lost a preset");
  }

  FileEncoding encoding;
  std::string before, after;
  check(decodeFile(bytes, nullptr, encoding, before), "a file that cannot be rewritten was saved");
  check(decodeFile(saved, nullptr, encoding, after), "the saved file does not decode");
  // What the library wrote over: the first Plug-in section's keys and the preset sections it read
  // (a later section of the same name was never visible and goes with the first).
  std::map<std::string, int> kept;
  bool pluginSeen = false;
  auto key = [](const Section& s) {
    std::string k = presetNumber(s.name) > 0 ? "<preset>" : s.name;
    for (char& ch : k) ch = foldAscii(ch);
    for (const std::string& line : s.lines) k += "\n" + line;
    return k;
  };
  std::vector<Section> old = sections(before);
  for (size_t i = 0; i < old.size(); ++i) {
    const Section& s = old[i];
    if (i > 0 && equalsNoCase(s.name, "Plug-in") && !pluginSeen) {
      pluginSeen = true;
      continue;
    }
    const long n = i > 0 ? presetNumber(s.name) : 0;
    if (n > 0 && static_cast<size_t>(n) <= read) continue;
    ++kept[key(s)];
  }
  for (const Section& s : sections(after)) --kept[key(s)];
  for (const auto& entry : kept) check(entry.second <= 0, "the cycle lost or changed a section");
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

  lib->SetSessionWindow(kManager);
  lib->ImportPresetFile(kImportPath);
  checkInvariants(*lib);
  lib->SortPresets();
  checkSorted(*lib);
  if (!lib->presets.empty()) lib->SetCurrentPresetId(lib->presets.back()->presetId);
  checkViews(*lib);

  check(lib->ExportSelection(kClassIdKey, kExportAll, {SelectionKind::All, 0}), "export all");
  checkReadsBack(fx, kExportAll, *lib);
  // A file that cannot be written back in its own encoding is not exported into.
  const bool exportable = lib->ExportSelection(kClassIdKey, kExportSome, {SelectionKind::All, 0});
  if (!exportable) check(fx.files.files[kExportSome] == bytes, "a refused export changed the file");
  if (exportable && !lib->presets.empty()) {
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

  // A file of another plug-in is replaced only on the user's yes; one that cannot be written back
  // in its own encoding not at all.
  if (!lib->SavePresetFile(kClassIdKey, kLibraryPath)) {
    check(fx.files.files[kLibraryPath] == bytes, "a refused save changed the file");
    return;
  }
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
  addCycle(bytes, answers);
  // Most inputs carry no CLSID of ours; the same bytes behind our own header reach the presets.
  const std::string ours = "[Plug-in]\r\nCLSID=" + std::string(kClassIdKey) + "\r\n" + bytes;
  run(ours, answers);
  addCycle(ours, answers);
  return 0;
}
