#include "render_presets.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "class_id.h"
#include "data_string.h"
#include "preset_library.h"
#include "profile_file.h"
#include "std_file_store.h"

namespace {

// Hands the library the bytes already read, so a file is read once and its errors are ours.
class BytesStore : public presets::FileStore {
 public:
  explicit BytesStore(std::string b) : bytes(std::move(b)) {}
  // The path is ignored: each read returns the held bytes and succeeds.
  presets::ReadStatus read(const std::string&, std::string& out) override {
    out = bytes;
    return presets::ReadStatus::Ok;
  }
  // Reports failure, so nothing can be written through this store.
  bool replace(const std::string&, const std::string&) override { return false; }

 private:
  std::string bytes;
};

std::string folded(const std::string& s) {
  std::string t = s;
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Edits (insert, delete, replace) between two texts.
size_t distance(const std::string& a, const std::string& b) {
  // One row replaces the full table: after step i, row[j] is the distance from the first i
  // characters of a to the first j of b. diagonal saves the previous row's left neighbour before
  // it is overwritten.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

bool loadRenderPresets(const std::string& path, std::vector<RenderPreset>& out,
                       std::string& error) {
  std::string bytes;
  presets::StdFileStore files;
  switch (files.read(path, bytes)) {
    case presets::ReadStatus::Ok:
      break;
    case presets::ReadStatus::Missing:
      error = "no preset file " + path;
      return false;
    case presets::ReadStatus::Failed:
      error = "cannot read the preset file " + path;
      return false;
  }
  const presets::ProfileFile profile(bytes);
  const std::string clsid = profile.readCut("Plug-in", "CLSID", "", presets::kClsidSize);
  if (clsid.empty()) {
    error = path + " is not a preset file (no CLSID in its [Plug-in] section)";
    return false;
  }
  if (folded(clsid) != folded(presets::kClassIdKey)) {
    error = path + " holds presets of another plug-in (" + clsid + ")";
    return false;
  }

  // bytes is moved from here and must not be read afterwards. The store is declared before the
  // library that uses it through services, so it is destroyed later.
  BytesStore store(std::move(bytes));
  presets::PresetServices services;
  services.files = &store;
  presets::PresetLibrary library(nullptr, nullptr, presets::kPluginName, services);
  library.ReadPresetSections(path.c_str(), false);
  library.SortPresets();
  // Failures above leave the caller's list as it was; from here on its old contents are gone.
  out.clear();
  for (const auto& record : library.presets) {
    RenderPreset p;
    p.name = record->presetName;
    p.label = record->bankName[0] ? std::string(record->bankName) + "/" + p.name : p.name;
    int32_t values[presets::kDataFields];
    presets::decodeDataString(record->dataString.c_str(), record->formatVersion, values);
    for (int i = 0; i < kNumParams; ++i) p.ints[i] = clampToRange(i, values[i]);
    out.push_back(std::move(p));
  }
  if (out.empty()) {
    error = path + " holds no presets";
    return false;
  }
  return true;
}

const RenderPreset* findRenderPreset(const std::vector<RenderPreset>& presets,
                                     const std::string& wanted, std::string& error) {
  const std::string key = folded(wanted);
  std::vector<const RenderPreset*> byName;
  for (const RenderPreset& p : presets) {
    // A full label wins at once, while name matches are collected to detect duplicates. A preset
    // without a bank has its name as label, so it is chosen over banked presets of the same name.
    if (folded(p.label) == key) return &p;
    if (folded(p.name) == key) byName.push_back(&p);
  }
  if (byName.size() == 1) return byName.front();
  if (byName.size() > 1) {
    error = "several presets are called '" + wanted + "'; give the bank too:";
    for (const RenderPreset* p : byName) error += "\n  " + p->label;
    return nullptr;
  }

  // The closest labels or names: a few edits away, or holding the wanted text.
  std::vector<std::pair<size_t, const RenderPreset*>> close;
  for (const RenderPreset& p : presets) {
    const std::string label = folded(p.label), name = folded(p.name);
    size_t d = std::min(distance(key, label), distance(key, name));
    // Containment counts as one edit at most. An empty key is left out because every label
    // contains it.
    if (!key.empty() &&
        (label.find(key) != std::string::npos || key.find(name) != std::string::npos))
      d = std::min<size_t>(d, 1);
    // Longer requests tolerate more typing errors: 12 characters allow 4 edits, while anything
    // under 9 allows 2.
    if (d <= std::max<size_t>(2, key.size() / 3)) close.emplace_back(d, &p);
  }
  // Stable, so equally close presets keep their order in the list.
  std::stable_sort(close.begin(), close.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  error = "no preset is called '" + wanted + "'";
  if (close.empty()) {
    error += " (--list-presets shows them all)";
  } else {
    error += "; close names:";
    for (size_t i = 0; i < close.size() && i < 5; ++i) error += "\n  " + close[i].second->label;
  }
  return nullptr;
}
