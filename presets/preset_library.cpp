#include "preset_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "data_string.h"
#include "file_encoding.h"
#include "text_util.h"

namespace presets {

namespace {

// The section with PluginName, CLSID and DefaultPreset, kept apart from the numbered preset
// sections.
constexpr const char* kPluginSection = "Plug-in";
constexpr const char* kAnonymousCaption = "Dremmol Palvero:kv Preset Manager";
constexpr size_t kMessageSize = 1024;

// Taking the array by reference keeps sizeof at 32; a plain pointer parameter would make it the
// size of a pointer.
void sectionName(int n, char (&name)[32]) { std::snprintf(name, sizeof name, "Preset%d", n); }

bool sameText(const char* a, const char* b) { return equalsNoCase(a, b); }

// Looks only at the end of the last path component, so "C:\x\a.DLL" matches and "a.dll.ini" does
// not. The length test comes first because file + n - 4 would otherwise point before the name.
bool hasDllFilePart(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  const char* file = slash ? slash + 1 : path;
  size_t n = std::strlen(file);
  return n >= 4 && equalsNoCase(std::string_view(file + n - 4, 4), ".dll");
}

// The presets of a file in file order, up to the first section that lacks one of the four keys.
// A key counts as missing only when it is absent: a preset named "KEY_NOT_FOUND" must not end
// reading, or the next save would drop it and every preset behind it.
std::vector<PresetRecord> collectRecords(const ProfileFile& file) {
  std::vector<PresetRecord> records;
  std::string version, name, bank, data;
  for (int n = 1;; ++n) {
    char section[32];
    sectionName(n, section);
    if (!file.read(section, "Version", version) || !file.read(section, "Name", name) ||
        !file.read(section, "Bank", bank) || !file.read(section, "Data", data)) {
      return records;
    }
    PresetRecord record;
    record.formatVersion = parseVersion(file.readCut(section, "Version", "", kVersionSize).c_str());
    copyText(record.presetName, kNameSize, file.readCut(section, "Name", "", kNameSize));
    copyText(record.bankName, kNameSize, file.readCut(section, "Bank", "", kNameSize));
    record.dataString = file.readCut(section, "Data", "", kDataSize);
    records.push_back(std::move(record));
  }
}

// n of a section named "Preset<n>" as the library writes it (letters in any case), else -1.
long presetSectionNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "preset";
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 9 ||
      !equalsNoCase(std::string_view(name).substr(0, kPrefix.size()), kPrefix) ||
      name[kPrefix.size()] == '0') {
    return -1;
  }
  long n = 0;
  for (size_t i = kPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool isBlankFile(const std::string& text) {
  std::string_view rest = text;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  return trimBlanks(rest).empty();
}

std::string contentKey(const PresetRecord& r) {
  return std::to_string(r.formatVersion) + '\x1f' + r.presetName + '\x1f' + r.bankName + '\x1f' +
         r.dataString;
}

std::string nameKey(const PresetRecord& r) {
  std::string key = std::string(r.bankName) + '\x1f' + r.presetName;
  for (char& ch : key) ch = foldAscii(ch);
  return key;
}

std::string describe(const PresetRecord& r) {
  return r.bankName[0] == '\0' ? std::string(r.presetName)
                               : std::string(r.bankName) + " / " + r.presetName;
}

// Beside the file, under a name no file has yet and no longer than the file's own: the copy of
// a file that is about to be replaced.
bool freeBackupPath(FileStore& files, const char* path, char (&backup)[kPathSize]) {
  std::string stem = path;
  const size_t slash = stem.find_last_of("\\/");
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
  for (const char* extension :
       {".bak", ".ba1", ".ba2", ".ba3", ".ba4", ".ba5", ".ba6", ".ba7", ".ba8", ".ba9"}) {
    const std::string candidate = stem + extension;
    std::string ignored;
    if (candidate.size() >= kPathSize) return false;
    if (files.read(candidate, ignored) == ReadStatus::Missing) {
      copyText(backup, kPathSize, candidate);
      return true;
    }
  }
  return false;
}

}  // namespace

// Covers 5000, 5001 and 10500 to 10505. CMD_UPDATE_PRESET needs no test here, since 1503 lies
// below kFirstPresetId and is never handed out.
bool isReservedCommand(int32_t id) {
  return id == CMD_MOVE_TO_ROOT || id == CMD_MOVE_TO_NEW_BANK ||
         (id >= CMD_PRESET_MANAGER && id <= 10505);
}

// A bank item carries only a tag, so its first child stands in for it. Both tags lie far above
// kLastPresetId, so no preset identifier can be mistaken for one.
PresetSelection selectionFromItemData(uintptr_t itemData, int32_t firstChildId) {
  if (itemData == 0) return {SelectionKind::None, 0};
  if (itemData == ROOT_ITEM_TAG) return {SelectionKind::All, 0};
  if (itemData == BANK_ITEM_TAG) return {SelectionKind::Bank, firstChildId};
  return {SelectionKind::Preset, static_cast<int32_t>(itemData)};
}

int comparePresetText(const char* a, const char* b) {
  // Decides when at least one text is empty: "" against "Bass" gives 1 - 0 = 1, so presets without
  // a bank sort behind all banks. Two empty texts give 0.
  if (*a == '\0' || *b == '\0') return (*a == '\0') - (*b == '\0');
  for (;; ++a, ++b) {
    // Where char is signed, bytes from 0x80 up would be negative and sort before the letters
    // without this cast.
    unsigned char ca = static_cast<unsigned char>(foldAscii(*a));
    unsigned char cb = static_cast<unsigned char>(foldAscii(*b));
    if (ca != cb) return ca < cb ? -1 : 1;  // a text's NUL sorts before any character
    if (ca == 0) return 0;
  }
}

bool presetGreater(const PresetRecord& a, const PresetRecord& b) {
  int bank = comparePresetText(a.bankName, b.bankName);
  if (bank != 0) return bank > 0;
  return comparePresetText(a.presetName, b.presetName) > 0;
}

// Works in place and keeps the length: "a/b: c" becomes "a_b__c". The loop must stop at the NUL
// itself, because strchr also finds the terminator of kReplaced.
void SanitizeFileName(char* text) {
  static constexpr char kReplaced[] = " *?<>:\\\"/|\t\r\n";
  for (char* p = text; *p != '\0'; ++p) {
    if (std::strchr(kReplaced, *p)) *p = '_';
  }
}

// With a null name pluginName stays empty and the fixed caption is used. Otherwise the caption has
// room to spare: 127 characters of name and 15 of suffix fit well into its 256.
PresetLibrary::PresetLibrary(void* module, void* owner, const char* name,
                             const PresetServices& services)
    : ownerWindow(owner), moduleInstance(module), services_(services) {
  if (name) {
    copyText(pluginName, sizeof pluginName, name);
    std::snprintf(caption, sizeof caption, "%s Preset Manager", pluginName);
  } else {
    copyText(caption, sizeof caption, kAnonymousCaption);
  }
}

Answer PresetLibrary::Tell(void* owner, const char* text, MessageIcon icon,
                           MessageButtons buttons) {
  if (!services_.messages) return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  return services_.messages->show(owner, text, caption, icon, buttons);
}

void PresetLibrary::reportWriteFailure(const char* path) {
  char text[kMessageSize];
  if (*path == '\0') {
    copyText(text, sizeof text,
             "The presets could not be saved because the folder of the preset file is not "
             "known.");
  } else {
    std::snprintf(text, sizeof text, "The preset file\n\"%s\"\ncould not be written.", path);
  }
  Tell(frontWindow(), text, MessageIcon::Error, MessageButtons::Ok);
}

void PresetLibrary::tellPath(const char* format, const char* path) {
  char text[kMessageSize];
  std::snprintf(text, sizeof text, format, path);
  Tell(frontWindow(), text, MessageIcon::Error, MessageButtons::Ok);
}

void PresetLibrary::loadUnguarded(const char* classId, const char* fileName) {
  if (!classId || *classId == '\0') return;
  copyText(classIdKey, sizeof classIdKey, classId);
  if (services_.environment) {
    findPresetFilePath(*services_.environment, moduleInstance, classIdKey, fileName,
                       presetFilePath);
  }
  if (*presetFilePath == '\0' || !services_.files) return;
  std::string raw;
  switch (services_.files->read(presetFilePath, raw)) {
    case ReadStatus::Failed:
      fileState_ = FileState::Unreadable;
      return;
    case ReadStatus::Missing:
      return;
    case ReadStatus::Ok:
      break;
  }
  FileEncoding encoding;
  std::string text;
  decodeFile(raw, services_.environment, encoding, text);
  ProfileFile file(text);
  synced_ = true;
  syncedBytes_ = std::move(raw);
  std::string clsid = file.readCut(kPluginSection, "CLSID", "", kClsidSize);
  if (clsid.empty()) return;
  if (!equalsNoCase(clsid, classIdKey)) {
    char message[kMessageSize];
    std::snprintf(message, sizeof message,
                  "No presets could be loaded because the preset file\n\"%s\"\ndoes not contain "
                  "preset data compatible with this plug-in.",
                  presetFilePath);
    Tell(nullptr, message, MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  if (!readSections(file, false)) fileState_ = FileState::TooMany;
  markAsTheFiles();
  SortPresets();
}

void PresetLibrary::markAsTheFiles() {
  syncedRecords_.clear();
  for (size_t i = 0; i < presets.size(); ++i) {
    presets[i]->origin = static_cast<int32_t>(i);
    syncedRecords_.push_back(*presets[i]);
  }
}

void PresetLibrary::RetryUnreadableLoad() {
  if (fileState_ != FileState::Unreadable || !services_.files) return;
  try {
    std::string raw;
    if (services_.files->read(presetFilePath, raw) != ReadStatus::Ok) return;
    FileEncoding encoding;
    std::string text;
    decodeFile(raw, services_.environment, encoding, text);
    ProfileFile file(text);
    std::vector<std::string> conflicts;
    const bool ours =
        equalsNoCase(file.readCut(kPluginSection, "CLSID", "", kClsidSize), classIdKey);
    if (ours && !mergeFile(collectRecords(file), conflicts)) return;
    fileState_ = FileState::Read;
    synced_ = true;
    syncedBytes_ = std::move(raw);
    SortPresets();
  } catch (const std::bad_alloc&) {
    // Still unread: saving stays refused.
  }
}

bool PresetLibrary::ReadPresetSections(const char* path, bool askOnDuplicate) {
  try {
    std::string raw;
    if (path && *path != '\0' && services_.files &&
        services_.files->read(path, raw) == ReadStatus::Ok) {
      FileEncoding encoding;
      std::string text;
      decodeFile(raw, services_.environment, encoding, text);
      // Read into an empty library, the library's own file is what this window knows of it.
      const bool ownFile = presets.empty() && !synced_ && equalsNoCase(path, presetFilePath);
      readSections(ProfileFile(text), askOnDuplicate);
      if (ownFile) {
        markAsTheFiles();
        synced_ = true;
        syncedBytes_ = std::move(raw);
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory ends reading; the presets read so far stay.
  }
  return true;
}

// Name, bank and data must all match; the same name with other data is a different preset. The
// record under test must not be in the list yet, or it would match itself.
bool PresetLibrary::isDuplicate(const PresetRecord& record) const {
  for (const auto& other : presets) {
    if (sameText(other->presetName, record.presetName) &&
        sameText(other->bankName, record.bankName) &&
        equalsNoCase(other->dataString, record.dataString)) {
      return true;
    }
  }
  return false;
}

bool PresetLibrary::readSections(const ProfileFile& file, bool askOnDuplicate) {
  int32_t largest = largestId();  // kept here: thousands of presets must not mean n² scans
  for (PresetRecord& read : collectRecords(file)) {
    int32_t id = idAfter(largest);
    if (id == 0) return false;
    auto record = std::make_unique<PresetRecord>(std::move(read));
    record->presetId = id;
    if (askOnDuplicate && isDuplicate(*record)) {
      char text[kMessageSize];
      std::snprintf(text, sizeof text,
                    "The preset \"%s\" you are importing already exists in the %s preset "
                    "list.\nDo you want to add it anyway?",
                    record->presetName, pluginName);
      if (Tell(sessionWindow_, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        continue;
      }
    }
    largest = std::max(largest, id);
    append(std::move(record));
  }
  return true;
}

// Only the owning pointers move, so a PresetRecord pointer stays valid across a sort while its
// position in the list does not.
void PresetLibrary::SortPresets() {
  // Stable, so presets of equal bank and name keep their order, as a bubble sort would.
  std::stable_sort(presets.begin(), presets.end(),
                   [](const std::unique_ptr<PresetRecord>& a,
                      const std::unique_ptr<PresetRecord>& b) { return presetGreater(*b, *a); });
}

// All four keys are written, the bank even when it is empty, because readSections ends at a
// section that lacks one and would lose the presets behind it.
void PresetLibrary::WritePresetSection(int n, const PresetRecord& record, ProfileFile& file) {
  char section[32];
  sectionName(n, section);
  char version[16];
  std::snprintf(version, sizeof version, "%d", static_cast<int>(record.formatVersion));
  file.write(section, "Version", version);
  file.write(section, "Name", record.presetName);
  file.write(section, "Bank", record.bankName);
  file.write(section, "Data", record.dataString);
}

struct PresetLibrary::Target {
  std::string raw;
  bool exists = false;
  FileEncoding encoding = FileEncoding::Ansi;
  ProfileFile file;
};

PresetLibrary::OpenResult PresetLibrary::openForWriting(const char* path, Target& target) {
  // Never into a file without a name or into a plug-in library: the path may come from the
  // registry.
  if (!path || *path == '\0' || hasDllFilePart(path) || !services_.files) {
    return OpenResult::Invalid;
  }
  ReadStatus status = services_.files->read(path, target.raw);
  // An unreadable file is left alone: rewriting it would lose whatever else it holds.
  if (status == ReadStatus::Failed) return OpenResult::Unreadable;
  target.exists = status == ReadStatus::Ok;
  std::string text;
  if (!decodeFile(target.raw, services_.environment, target.encoding, text)) {
    return OpenResult::Unconvertible;
  }
  target.file = ProfileFile(text);
  return OpenResult::Ok;
}

void PresetLibrary::reportOpenFailure(OpenResult result, const char* path) {
  if (result != OpenResult::Unconvertible) {
    reportWriteFailure(path);
    return;
  }
  tellPath(
      "The preset file\n\"%s\"\nholds characters that cannot be written back in its own "
      "encoding, so the presets were not saved.",
      path);
}

// In the encoding the file had; afterwards `target.raw` holds what the file holds.
bool PresetLibrary::writeTarget(const char* path, Target& target) {
  std::string bytes;
  if (!encodeFile(target.file.bytes(), target.encoding, services_.environment, bytes) ||
      !services_.files->replace(path, bytes)) {
    return false;
  }
  target.raw = std::move(bytes);
  return true;
}

void PresetLibrary::writeLibraryInto(ProfileFile& file, size_t readCount, const char* classId) {
  // The sections that were read make way for the library; every other preset section stays as
  // it is. Those behind a gap or an incomplete section move up as a block when the library
  // grows into their numbers, so that they are neither overwritten nor read where they were not.
  std::vector<std::string> doomed;
  for (size_t n = 1; n <= readCount; ++n) doomed.push_back("Preset" + std::to_string(n));
  file.deleteSections(doomed);
  std::vector<long> unread;
  for (const std::string& name : file.sectionNames()) {
    long n = presetSectionNumber(name);
    if (n > static_cast<long>(readCount)) unread.push_back(n);
  }
  const long count = static_cast<long>(presets.size());
  if (!unread.empty()) {
    std::sort(unread.begin(), unread.end());
    unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
    const long shift = count + 1 - unread.front();
    for (auto n = unread.rbegin(); shift > 0 && n != unread.rend(); ++n) {
      file.renameSection("Preset" + std::to_string(*n), "Preset" + std::to_string(*n + shift));
    }
  }
  file.write(kPluginSection, "PluginName", pluginName);
  file.write(kPluginSection, "CLSID", classId ? classId : "");
  file.write(kPluginSection, "DefaultPreset", "1");
  int n = 1;
  for (const auto& record : presets) WritePresetSection(n++, *record, file);
}

bool PresetLibrary::saveUnguarded(const char* classId, const char* path) {
  if (!path) path = "";
  if (*presetFilePath != '\0' && equalsNoCase(path, presetFilePath)) {
    return saveLibraryFile(classId);
  }
  // All presets into a file the user chose.
  Target target;
  if (OpenResult result = openForWriting(path, target); result != OpenResult::Ok) {
    reportOpenFailure(result, path);
    return false;
  }
  writeLibraryInto(target.file, collectRecords(target.file).size(), classId);
  if (!writeTarget(path, target)) {
    reportWriteFailure(path);
    return false;
  }
  return true;
}

bool PresetLibrary::saveLibraryFile(const char* classId) {
  const char* path = presetFilePath;
  Target target;
  const OpenResult opened = openForWriting(path, target);
  if (opened == OpenResult::Unreadable) {
    tellPath(
        "The preset file\n\"%s\"\ncould not be read, so the presets were not saved: another "
        "program may be using it. Your changes stay in this window; save again once the file is "
        "free.",
        path);
    return false;
  }
  if (opened != OpenResult::Ok) {
    reportOpenFailure(opened, path);
    return false;
  }
  const std::vector<PresetRecord> theirs = collectRecords(target.file);
  const std::string clsid = target.file.readCut(kPluginSection, "CLSID", "", kClsidSize);
  // A file that vanished or was emptied holds nothing to bring in: the library is written as
  // it is (an emptied file may be what a crash left).
  const bool empty = !target.exists || isBlankFile(target.file.bytes());
  const bool ours = empty || (!clsid.empty() && equalsNoCase(clsid, classId ? classId : ""));
  std::vector<std::string> conflicts;
  if (!ours) {
    if (!confirmReplacingForeign(path, target.raw)) return false;
  } else if (!empty && (!synced_ || target.raw != syncedBytes_)) {
    // Another window or program saved the file since this window read it: this window's
    // changes go onto the file as it is now.
    if (!mergeFile(theirs, conflicts)) return tellTooMany();
    fileState_ = FileState::Read;
    synced_ = true;
    syncedBytes_ = target.raw;
    SortPresets();
  } else if (fileState_ == FileState::TooMany) {
    return tellTooMany();
  }
  writeLibraryInto(target.file, theirs.size(), classId);
  if (!writeTarget(path, target)) {
    reportWriteFailure(path);
    return false;
  }
  syncWritten(target.raw);
  tellConflicts(conflicts);
  return true;
}

bool PresetLibrary::tellTooMany() {
  tellPath(
      "The preset file\n\"%s\"\nholds more presets than this plug-in can list, so it was not "
      "saved: saving would lose the presets that could not be loaded.",
      presetFilePath);
  return false;
}

void PresetLibrary::syncWritten(const std::string& raw) {
  synced_ = true;
  syncedBytes_ = raw;
  markAsTheFiles();
  fileState_ = FileState::Read;
}

bool PresetLibrary::confirmReplacingForeign(const char* path, const std::string& raw) {
  char copyPath[kPathSize];
  if (!freeBackupPath(*services_.files, path, copyPath)) {
    tellPath(
        "The preset file\n\"%s\"\nwas not written for this plug-in, and no copy of it could be "
        "kept, so the presets were not saved.",
        path);
    return false;
  }
  char text[kMessageSize];
  std::snprintf(text, sizeof text,
                "The preset file\n\"%s\"\nwas not written for this plug-in, so its presets were "
                "not loaded.\nDo you want to replace it with this plug-in's presets? A copy of "
                "it is kept as\n\"%s\".",
                path, copyPath);
  if (Tell(frontWindow(), text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  if (!services_.files->replace(copyPath, raw)) {
    tellPath("No copy of the preset file could be made at\n\"%s\"\nso the presets were not saved.",
             copyPath);
    return false;
  }
  return true;
}

bool PresetLibrary::freshIds(size_t count, std::vector<int32_t>& ids) const {
  std::vector<bool> used(static_cast<size_t>(kLastPresetId) + 1, false);
  for (const PresetList* list : {&presets, &backup}) {
    for (const auto& record : *list) {
      if (record->presetId >= 0 && record->presetId <= kLastPresetId) {
        used[static_cast<size_t>(record->presetId)] = true;
      }
    }
  }
  ids.clear();
  // Above every identifier handed out so far first, as NextPresetId does; then the free ones.
  for (int32_t id = largestId() + 1; id <= kLastPresetId && ids.size() < count; ++id) {
    if (!isReservedCommand(id)) ids.push_back(id), used[static_cast<size_t>(id)] = true;
  }
  for (int32_t id = kFirstPresetId; id <= kLastPresetId && ids.size() < count; ++id) {
    if (!isReservedCommand(id) && !used[static_cast<size_t>(id)]) {
      ids.push_back(id);
      used[static_cast<size_t>(id)] = true;
    }
  }
  return ids.size() == count;
}

bool PresetLibrary::mergeFile(const std::vector<PresetRecord>& theirs,
                              std::vector<std::string>& conflicts) {
  const std::vector<PresetRecord>& base = syncedRecords_;
  // The file's presets that this window knew unchanged, matched by content.
  std::unordered_map<std::string, std::vector<size_t>> byContent;
  for (size_t j = theirs.size(); j-- > 0;) byContent[contentKey(theirs[j])].push_back(j);
  std::vector<long> theirsOfBase(base.size(), -1), baseOfTheirs(theirs.size(), -1);
  for (size_t i = 0; i < base.size(); ++i) {
    auto it = byContent.find(contentKey(base[i]));
    if (it == byContent.end() || it->second.empty()) continue;
    theirsOfBase[i] = static_cast<long>(it->second.back());
    baseOfTheirs[it->second.back()] = static_cast<long>(i);
    it->second.pop_back();
  }
  std::vector<long> liveOfBase(base.size(), -1);
  std::vector<bool> added(presets.size(), true);
  for (size_t k = 0; k < presets.size(); ++k) {
    const int32_t origin = presets[k]->origin;
    if (origin < 0 || static_cast<size_t>(origin) >= base.size() || liveOfBase[origin] != -1) {
      continue;
    }
    liveOfBase[origin] = static_cast<long>(k);
    added[k] = false;
  }
  std::unordered_set<std::string> theirNames;
  for (size_t j = 0; j < theirs.size(); ++j) {
    if (baseOfTheirs[j] == -1) theirNames.insert(nameKey(theirs[j]));
  }

  // The file as it is now, with this window's changes: a preset both changed keeps both
  // versions, a preset one side changed and the other deleted stays with its change.
  struct Entry {
    long live;    // index into presets, or -1
    long theirs;  // index into theirs for a record new to this window, or -1
    int32_t origin;
  };
  // A change both sides made alike is one change.
  std::vector<long> liveOfTheirs(theirs.size(), -1);
  std::vector<bool> changedOnBothSides(base.size(), false);
  for (size_t i = 0; i < base.size(); ++i) {
    if (theirsOfBase[i] != -1 || liveOfBase[i] == -1) continue;
    const std::string mine = contentKey(*presets[static_cast<size_t>(liveOfBase[i])]);
    if (mine == contentKey(base[i])) continue;  // only the file changed it
    auto it = byContent.find(mine);
    if (it != byContent.end() && !it->second.empty()) {
      liveOfTheirs[it->second.back()] = liveOfBase[i];
      it->second.pop_back();
    } else {
      changedOnBothSides[i] = true;
    }
  }
  std::vector<Entry> merged;
  for (size_t j = 0; j < theirs.size(); ++j) {
    const long i = baseOfTheirs[j];
    if (liveOfTheirs[j] != -1) {
      merged.push_back({liveOfTheirs[j], -1, static_cast<int32_t>(j)});
    } else if (i == -1) {
      merged.push_back({-1, static_cast<long>(j), static_cast<int32_t>(j)});
    } else if (liveOfBase[i] != -1) {
      merged.push_back({liveOfBase[i], -1, static_cast<int32_t>(j)});
    }
  }
  for (size_t i = 0; i < base.size(); ++i) {
    if (liveOfBase[i] == -1 && theirsOfBase[i] == -1 && theirNames.count(nameKey(base[i]))) {
      conflicts.push_back(describe(base[i]));
    } else if (changedOnBothSides[i]) {
      conflicts.push_back(describe(*presets[static_cast<size_t>(liveOfBase[i])]));
      merged.push_back({liveOfBase[i], -1, -1});
    }
  }
  for (size_t k = 0; k < presets.size(); ++k) {
    if (added[k]) merged.push_back({static_cast<long>(k), -1, -1});
  }

  size_t fresh = 0;
  for (const Entry& e : merged) fresh += e.live == -1;
  std::vector<int32_t> ids;
  if (!freshIds(fresh, ids)) return false;
  PresetList result;
  result.reserve(merged.size());
  size_t nextId = 0;
  for (const Entry& e : merged) {
    std::unique_ptr<PresetRecord> record;
    if (e.live != -1) {
      record = std::move(presets[static_cast<size_t>(e.live)]);
    } else {
      record = std::make_unique<PresetRecord>(theirs[static_cast<size_t>(e.theirs)]);
      record->presetId = ids[nextId++];
    }
    record->origin = e.origin;
    result.push_back(std::move(record));
  }
  presets = std::move(result);
  for (const auto& record : presets) largestIssued_ = std::max(largestIssued_, record->presetId);
  syncedRecords_ = theirs;
  return true;
}

void PresetLibrary::tellConflicts(const std::vector<std::string>& conflicts) {
  if (conflicts.empty()) return;
  std::string names;
  for (const std::string& name : conflicts) {
    if (names.size() > kMessageSize / 2) {
      names += "\n...";
      break;
    }
    names += "\n" + name;
  }
  char text[kMessageSize];
  std::snprintf(text, sizeof text,
                "Another window or program changed the preset file while this window had it "
                "open, and these presets were changed on both sides:%s\n\nEvery version of them "
                "has been kept.",
                names.c_str());
  Tell(frontWindow(), text, MessageIcon::Error, MessageButtons::Ok);
}

// Searches presets but not the backup. Identifiers start at 3501, so the 0 of an empty selection
// and the initial currentPresetId of -1 find nothing. The record still belongs to the library.
PresetRecord* PresetLibrary::FindPreset(int32_t id) {
  for (const auto& record : presets) {
    if (record->presetId == id) return record.get();
  }
  return nullptr;
}

// Starting from largestIssued_ keeps deleted identifiers out of use: after preset 3510 is deleted
// the result is still at least 3510. The scan adds records that were put into the public lists
// without append.
int32_t PresetLibrary::largestId() const {
  // The backup counts too: a preset added after deleting everything in the manager must not
  // take the identifier of one that Cancel brings back.
  int32_t largest = largestIssued_;
  for (const PresetList* list : {&presets, &backup}) {
    for (const auto& record : *list) largest = std::max(largest, record->presetId);
  }
  return largest;
}

// Only looks ahead: the number counts as taken once append has seen it, so two calls in a row give
// the same result.
int32_t PresetLibrary::NextPresetId() const { return idAfter(largestId()); }

int32_t PresetLibrary::idAfter(int32_t largest) const {
  // Steps over the fixed commands: 3500 gives 3501, 4999 gives 5002 and 10499 gives 10506.
  int32_t next = largest + 1;
  while (isReservedCommand(next)) ++next;
  if (next <= kLastPresetId) return next;
  // Past the last command number: the lowest identifier that no record uses.
  std::vector<int32_t> used;
  // A backup copy shares its identifier with the original, so a number can appear twice here; the
  // walk below steps over such repeats.
  for (const PresetList* list : {&presets, &backup}) {
    for (const auto& record : *list) used.push_back(record->presetId);
  }
  std::sort(used.begin(), used.end());
  size_t i = 0;
  // Walks the sorted numbers and the candidates together, so one pass is enough. With 3501, 3502
  // and 3504 in use, 3503 meets the 3504 entry, differs from it and is returned.
  for (int32_t id = kFirstPresetId; id <= kLastPresetId; ++id) {
    while (i < used.size() && used[i] < id) ++i;
    if ((i == used.size() || used[i] != id) && !isReservedCommand(id)) return id;
  }
  return 0;
}

// The identifier is noted before the move, since record is null afterwards.
void PresetLibrary::append(std::unique_ptr<PresetRecord> record) {
  largestIssued_ = std::max(largestIssued_, record->presetId);
  presets.push_back(std::move(record));
}

bool PresetLibrary::importUnguarded(const char* path) {
  if (!path || *path == '\0' || *classIdKey == '\0') return false;
  std::string raw;
  if (services_.files && services_.files->read(path, raw) != ReadStatus::Ok) raw.clear();
  FileEncoding encoding;
  std::string text;
  decodeFile(raw, services_.environment, encoding, text);
  ProfileFile file(text);
  std::string clsid = file.readCut(kPluginSection, "CLSID", "", kClsidSize);
  if (clsid.empty()) {
    Tell(sessionWindow_,
         "The file you selected does not contain Dremmol Palvero:kv plug-in preset data.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  if (!equalsNoCase(clsid, classIdKey)) {
    Tell(sessionWindow_,
         "The preset file you are trying to import does not contain data for this plug-in.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  readSections(file, true);
  return true;
}

bool PresetLibrary::exportUnguarded(const char* classId, const char* path,
                                    PresetSelection selection) {
  if (selection.kind == SelectionKind::None) return true;
  if (selection.kind == SelectionKind::All) return SavePresetFile(classId, path);
  const PresetRecord* chosen = FindPreset(selection.presetId);
  if (!chosen) return true;
  if (!path) path = "";
  Target target;
  if (OpenResult result = openForWriting(path, target); result != OpenResult::Ok) {
    reportOpenFailure(result, path);
    return false;
  }
  ProfileFile& file = target.file;
  file.write(kPluginSection, "PluginName", pluginName);
  file.write(kPluginSection, "CLSID", classId ? classId : "");
  if (selection.kind == SelectionKind::Preset) {
    WritePresetSection(1, *chosen, file);
  } else {
    int n = 1;
    for (const auto& record : presets) {
      if (sameText(record->bankName, chosen->bankName)) WritePresetSection(n++, *record, file);
    }
  }
  if (!writeTarget(path, target)) {
    reportWriteFailure(path);
    return false;
  }
  return true;
}

// The caller's buffer must hold kPathSize characters; name is really a pointer here, so sizeof
// would not give its size. The titles are literals and must not be freed.
void PresetLibrary::ExportSuggestion(PresetSelection selection, char name[kPathSize],
                                     const char** title) {
  name[0] = '\0';
  *title = nullptr;
  const PresetRecord* record = FindPreset(selection.presetId);
  switch (selection.kind) {
    case SelectionKind::None:
      return;
    case SelectionKind::All:
      std::snprintf(name, kPathSize, "%s.ini", pluginName);
      *title = "Export all presets";
      break;
    case SelectionKind::Bank:
      std::snprintf(name, kPathSize, "%s.ini", record ? record->bankName : "");
      *title = "Export preset bank";
      break;
    case SelectionKind::Preset:
      std::snprintf(name, kPathSize, "%s.ini", record ? record->presetName : "");
      *title = "Export preset";
      break;
  }
  // Runs over the finished name: "Lead 1/2.ini" becomes "Lead_1_2.ini".
  SanitizeFileName(name);
}

// Running out of memory must not unwind through a window procedure: the operations the dialogs
// and the editor call end cleanly instead, keeping what was done so far.
void PresetLibrary::LoadPresetFile(const char* classId, const char* fileName) {
  try {
    loadUnguarded(classId, fileName);
  } catch (const std::bad_alloc&) {
    // The exception skipped the sort in loadUnguarded, so the records read so far are sorted here.
    // std::stable_sort can do without extra memory, only more slowly.
    SortPresets();
  }
}

bool PresetLibrary::SavePresetFile(const char* classId, const char* path) {
  try {
    return saveUnguarded(classId, path);
  } catch (const std::bad_alloc&) {
    reportWriteFailure(path ? path : "");
    return false;
  }
}

bool PresetLibrary::ImportPresetFile(const char* path) {
  const size_t before = presets.size();
  try {
    return importUnguarded(path);
  } catch (const std::bad_alloc&) {
    // True when records were added before memory ran out, so that the caller treats the list as
    // changed.
    return presets.size() != before;
  }
}

bool PresetLibrary::ExportSelection(const char* classId, const char* path,
                                    PresetSelection selection) {
  try {
    return exportUnguarded(classId, path, selection);
  } catch (const std::bad_alloc&) {
    reportWriteFailure(path ? path : "");
    return false;
  }
}

int32_t PresetLibrary::AddPreset(const char* name, const char* bank, void* dialog) {
  try {
    return addUnguarded(name, bank, dialog);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Afterwards backup holds the original records and presets the copies, which have the same
// identifiers, so currentPresetId fits both lists. Record pointers obtained earlier now lead into
// the backup.
bool PresetLibrary::MakeBackup() {
  // Cleared first, so that RestoreBackup does nothing after a failed copy.
  hasBackup_ = false;
  try {
    PresetList copy;
    copy.reserve(presets.size());
    for (const auto& record : presets) copy.push_back(std::make_unique<PresetRecord>(*record));
    // An earlier backup is dropped only once the new copy is complete.
    backup = std::move(copy);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::swap(presets, backup);
  hasBackup_ = true;
  return true;
}

// The edited list moves into backup and hasBackup_ stays set, so a second call would bring the
// edits back.
void PresetLibrary::RestoreBackup() {
  if (hasBackup_) std::swap(presets, backup);
}

DeleteOutcome PresetLibrary::DeleteSelection(PresetSelection selection, void* dialog) {
  char text[kMessageSize];
  const PresetRecord* record = FindPreset(selection.presetId);
  switch (selection.kind) {
    case SelectionKind::None:
      return DeleteOutcome::Nothing;
    case SelectionKind::All:
      std::snprintf(text, sizeof text,
                    "Are you sure you want to delete ALL the %s banks and presets?", pluginName);
      if (Tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      if (!presets.empty()) modified = true;
      while (!presets.empty()) presets.pop_back();
      return DeleteOutcome::All;
    case SelectionKind::Bank: {
      if (!record) return DeleteOutcome::Nothing;
      std::snprintf(text, sizeof text,
                    "Do you want to delete the %s preset bank \"%s\"?\nAll presets contained in "
                    "this bank will be lost.",
                    pluginName, record->bankName);
      if (Tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      std::string bank = record->bankName;
      presets.erase(std::remove_if(presets.begin(), presets.end(),
                                   [&](const std::unique_ptr<PresetRecord>& r) {
                                     return equalsNoCase(r->bankName, bank);
                                   }),
                    presets.end());
      modified = true;
      return DeleteOutcome::Bank;
    }
    case SelectionKind::Preset: {
      if (!record) return DeleteOutcome::Nothing;
      std::snprintf(text, sizeof text, "Do you want to delete the %s preset \"%s\"?", pluginName,
                    record->presetName);
      if (Tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      presets.erase(
          std::find_if(presets.begin(), presets.end(),
                       [&](const std::unique_ptr<PresetRecord>& r) { return r.get() == record; }));
      modified = true;
      return DeleteOutcome::Preset;
    }
  }
  return DeleteOutcome::Nothing;
}

// Succeeds only if there is a capture service, it reports success and the string is not empty.
bool PresetLibrary::capture(std::string& dataString) {
  dataString.clear();
  return services_.capture && services_.capture->capture(ownerWindow, dataString) &&
         !dataString.empty();
}

bool PresetLibrary::updateFromEditor(PresetRecord& record) {
  // Captured aside first: a capture that brings nothing back must not wipe the stored values.
  std::string data;
  if (!capture(data)) return false;
  record.dataString = std::move(data);
  // Version and data change together, because SelectPreset hands out both and the version has to
  // describe the data beside it.
  record.formatVersion = kCurrentFormatVersion;
  return true;
}

bool PresetLibrary::UpdatePreset(int32_t id, void* dialog) {
  PresetRecord* record = FindPreset(id);
  if (!record) return false;
  char text[kMessageSize];
  std::snprintf(text, sizeof text,
                "Would you like to update the stored parameters for\nthe \"%s\" preset with the "
                "current settings?",
                record->presetName);
  if (Tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  if (!updateFromEditor(*record)) return false;
  modified = true;
  return true;
}

int32_t PresetLibrary::addUnguarded(const char* name, const char* bank, void* dialog) {
  if (!name || *name == '\0') {
    Tell(dialog, "Unable to add preset because no name was specified.", MessageIcon::Error,
         MessageButtons::Ok);
    return 0;
  }
  int32_t id = NextPresetId();
  if (id == 0) return 0;
  auto record = std::make_unique<PresetRecord>();
  copyText(record->presetName, kNameSize, name);
  copyText(record->bankName, kNameSize, bank ? bank : "");
  if (!updateFromEditor(*record)) return 0;
  record->presetId = id;
  append(std::move(record));
  SortPresets();
  currentPresetId = id;
  modified = true;
  return id;
}

bool PresetLibrary::RenameSelection(PresetSelection selection, const char* newName, void* dialog) {
  PresetRecord* record = FindPreset(selection.presetId);
  if (selection.kind != SelectionKind::Bank && selection.kind != SelectionKind::Preset) {
    return false;
  }
  if (!newName || *newName == '\0') {
    Tell(dialog, "Unable to rename preset because you did not specify any name.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  if (!record) return false;
  if (selection.kind == SelectionKind::Preset) {
    copyText(record->presetName, kNameSize, newName);
  } else {
    std::string old = record->bankName;
    for (const auto& r : presets) {
      if (equalsNoCase(r->bankName, old)) copyText(r->bankName, kNameSize, newName);
    }
  }
  modified = true;
  return true;
}

// An empty bank name is the root; the next sort puts the preset behind those in banks.
bool PresetLibrary::MoveToRoot(int32_t id) {
  PresetRecord* record = FindPreset(id);
  if (!record) return false;
  record->bankName[0] = '\0';
  modified = true;
  return true;
}

bool PresetLibrary::RefuseBankName(const char* bank, void* dialog) {
  if (bank && *bank != '\0') return false;
  Tell(dialog, "Unable to move preset to new bank because no bank name was specified.",
       MessageIcon::Error, MessageButtons::Ok);
  return true;
}

bool PresetLibrary::MoveToNewBank(int32_t id, const char* bank, void* dialog) {
  if (RefuseBankName(bank, dialog)) return false;
  PresetRecord* record = FindPreset(id);
  if (!record) return false;
  copyText(record->bankName, kNameSize, bank);
  modified = true;
  return true;
}

// The command is the identifier of a preset in the target bank, as MoveTargets supplies it.
bool PresetLibrary::MoveToBankOf(int32_t id, int32_t command) {
  PresetRecord* record = FindPreset(id);
  const PresetRecord* target = FindPreset(command);
  if (!record || !target || isReservedCommand(command)) return false;
  // Both identifiers may name the same record; going through a string keeps source and destination
  // from overlapping.
  std::string bank = target->bankName;
  copyText(record->bankName, kNameSize, bank);
  modified = true;
  return true;
}

// With 3501 and 3502 in "Bass" and 3503 in "Keys", asking for 3503 gives the single target "Bass"
// with 3501. The root and the preset's own bank are left out.
std::vector<MoveTarget> PresetLibrary::MoveTargets(int32_t id) const {
  std::vector<MoveTarget> targets;
  const PresetRecord* selected = nullptr;
  for (const auto& r : presets) {
    if (r->presetId == id) selected = r.get();
  }
  if (!selected) return targets;
  for (const auto& r : presets) {
    if (r->bankName[0] == '\0' || equalsNoCase(r->bankName, selected->bankName)) continue;
    bool listed = std::any_of(targets.begin(), targets.end(), [&](const MoveTarget& t) {
      return equalsNoCase(t.bankName, r->bankName);
    });
    if (!listed) targets.push_back({r->bankName, r->presetId});
  }
  return targets;
}

const char* PresetLibrary::SelectPreset(int32_t command, int32_t* formatVersion) {
  if (command == CMD_UPDATE_PRESET) {
    PresetRecord* record = FindPreset(currentPresetId);
    if (!record) return nullptr;
    char text[kMessageSize];
    std::snprintf(text, sizeof text,
                  "Would you like to update the stored parameters for\nthe \"%s\" preset with "
                  "the current settings?",
                  record->presetName);
    if (Tell(ownerWindow, text, MessageIcon::Question, MessageButtons::YesNo) == Answer::Yes &&
        updateFromEditor(*record)) {
      SortPresets();
      SavePresetFile(classIdKey, presetFilePath);
    }
    return nullptr;
  }
  PresetRecord* record = FindPreset(command);
  if (!record) return nullptr;
  currentPresetId = record->presetId;
  if (formatVersion) *formatVersion = record->formatVersion;
  return record->dataString.c_str();
}

}  // namespace presets
