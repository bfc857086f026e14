/*
 * Holds the presets in memory, loads and saves them as numbered sections of a profile file, and
 * carries out the edits, imports and exports that the dialogs ask for. Loading finds the file,
 * checks its class id, appends a record per section and sorts. Edits find their record by
 * identifier, ask or complain through the message service and set modified; apart from the menu's
 * update command, which saves at once, writing the file is left to the caller. LoadPresetFile has
 * to come before an import, because it stores the class id that imported files are compared with.
 */
#include "preset_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "data_string.h"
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

Answer PresetLibrary::tell(void* owner, const char* text, MessageIcon icon,
                           MessageButtons buttons) {
  // With nobody to ask, a question counts as answered No, so nothing is deleted or overwritten and
  // duplicates are not imported.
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
  // The manager, while it is open, owns the message; otherwise the editor window does.
  tell(managerWindow ? managerWindow : ownerWindow, text, MessageIcon::Error, MessageButtons::Ok);
}

// Appends to what the list already holds, so it expects an empty one. The class id and the path
// are set before the file is read and stay set when there is no file yet, so that a later import
// or save can use them.
void PresetLibrary::loadUnguarded(const char* classId, const char* fileName) {
  if (!classId || *classId == '\0') return;
  copyText(classIdKey, sizeof classIdKey, classId);
  if (services_.environment) {
    findPresetFilePath(*services_.environment, moduleInstance, classIdKey, fileName,
                       presetFilePath);
  }
  std::string bytes;
  // A file that cannot be read is passed over silently, as is one without a CLSID below; only a
  // file with another plug-in's CLSID brings up a message.
  if (*presetFilePath == '\0' || !services_.files ||
      services_.files->read(presetFilePath, bytes) != ReadStatus::Ok) {
    return;
  }
  ProfileFile file(bytes);
  std::string clsid = file.readCut(kPluginSection, "CLSID", "", kClsidSize);
  if (clsid.empty()) return;
  if (!equalsNoCase(clsid, classIdKey)) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text,
                  "No presets could be loaded because the preset file\n\"%s\"\ndoes not contain "
                  "preset data compatible with this plug-in.",
                  presetFilePath);
    tell(nullptr, text, MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  // No questions while loading: duplicates in the library's own file are kept as they are.
  readSections(file, false);
  SortPresets();
}

// Unlike loading, this neither compares the CLSID nor sorts, so both are up to the caller.
bool PresetLibrary::ReadPresetSections(const char* path, bool askOnDuplicate) {
  try {
    std::string bytes;
    if (path && *path != '\0' && services_.files &&
        services_.files->read(path, bytes) == ReadStatus::Ok) {
      readSections(ProfileFile(bytes), askOnDuplicate);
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

// Reads Preset1, Preset2 and so on up to the first section that lacks one of the four keys, so the
// numbering in a file must have no gaps. New records go to the end of the list, unsorted.
void PresetLibrary::readSections(const ProfileFile& file, bool askOnDuplicate) {
  // A key counts as missing only when it is absent: a preset named "KEY_NOT_FOUND" must not end
  // reading, or the next save would drop it and every preset behind it.
  std::string version, name, bank, data;
  int32_t largest = largestId();  // kept here: thousands of presets must not mean n² scans
  for (int n = 1;; ++n) {
    char section[32];
    sectionName(n, section);
    // These reads only prove that the keys exist. The values stored below are read again through
    // readCut with the size limit of their field.
    if (!file.read(section, "Version", version) || !file.read(section, "Name", name) ||
        !file.read(section, "Bank", bank) || !file.read(section, "Data", data)) {
      return;
    }
    int32_t id = idAfter(largest);
    if (id == 0) return;
    auto record = std::make_unique<PresetRecord>();
    record->formatVersion =
        parseVersion(file.readCut(section, "Version", "", kVersionSize).c_str());
    copyText(record->presetName, kNameSize, file.readCut(section, "Name", "", kNameSize));
    copyText(record->bankName, kNameSize, file.readCut(section, "Bank", "", kNameSize));
    record->dataString = file.readCut(section, "Data", "", kDataSize);
    record->presetId = id;
    if (askOnDuplicate && isDuplicate(*record)) {
      char text[kMessageSize];
      std::snprintf(text, sizeof text,
                    "The preset \"%s\" you are importing already exists in the %s preset "
                    "list.\nDo you want to add it anyway?",
                    record->presetName, pluginName);
      if (tell(managerWindow, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        // The refused record's identifier was not issued: largest is unchanged, so the next
        // section is offered the same one.
        continue;
      }
    }
    // The maximum matters once the numbers have run out: with largest at 65535, idAfter may return
    // a gap such as 3600, and largest must not fall back to it.
    largest = std::max(largest, id);
    append(std::move(record));
  }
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

// Starts from the file's present content, so that sections the library does not write survive.
// True also means that services_.files is set, which replaceFile relies on.
bool PresetLibrary::loadForWriting(const char* path, ProfileFile& file) {
  // Never into a file without a name or into a plug-in library: the path may come from the
  // registry.
  if (!path || *path == '\0' || hasDllFilePart(path) || !services_.files) return false;
  std::string bytes;
  ReadStatus status = services_.files->read(path, bytes);
  // An unreadable file is left alone: rewriting it would lose whatever else it holds.
  if (status == ReadStatus::Failed) return false;
  file = ProfileFile(bytes);
  return true;
}

// Uses services_.files without a test, so loadForWriting must have succeeded first.
bool PresetLibrary::replaceFile(const char* path, const ProfileFile& file) {
  return services_.files->replace(path, file.bytes());
}

// Changes a copy in memory and replaces the file in one call at the end, so a failure before that
// leaves the file as it was.
bool PresetLibrary::saveUnguarded(const char* classId, const char* path) {
  ProfileFile file;
  if (!path) path = "";
  if (!loadForWriting(path, file)) {
    reportWriteFailure(path);
    return false;
  }
  // The old preset sections have to go first: with five in the file and three in the list, Preset4
  // and Preset5 would otherwise come back at the next load.
  std::vector<std::string> old;
  for (int n = 1;; ++n) {
    char section[32];
    sectionName(n, section);
    std::string version;
    // Tests the Version key alone, which is less strict than loading, so a section that has a
    // version but lacks its data is removed too.
    if (!file.read(section, "Version", version)) break;
    old.emplace_back(section);
  }
  file.deleteSections(old);
  file.write(kPluginSection, "PluginName", pluginName);
  file.write(kPluginSection, "CLSID", classId ? classId : "");
  file.write(kPluginSection, "DefaultPreset", "1");
  int n = 1;
  // Sections are numbered by list position and identifiers are not stored, so a preset may have
  // another identifier after the next load.
  for (const auto& record : presets) WritePresetSection(n++, *record, file);
  if (!replaceFile(path, file)) {
    reportWriteFailure(path);
    return false;
  }
  return true;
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

// Imported records land unsorted at the end of the list and modified is not set here, so the
// caller has to see to both.
bool PresetLibrary::importUnguarded(const char* path) {
  if (!path || *path == '\0' || *classIdKey == '\0') return false;
  std::string bytes;
  // A failed read counts as an empty file, so the user gets the message about missing preset data
  // below.
  if (services_.files && services_.files->read(path, bytes) != ReadStatus::Ok) bytes.clear();
  ProfileFile file(bytes);
  std::string clsid = file.readCut(kPluginSection, "CLSID", "", kClsidSize);
  if (clsid.empty()) {
    tell(managerWindow,
         "The file you selected does not contain Dremmol Palvero:kv plug-in preset data.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  if (!equalsNoCase(clsid, classIdKey)) {
    tell(managerWindow,
         "The preset file you are trying to import does not contain data for this plug-in.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  readSections(file, true);
  return true;
}

// An empty selection or an unknown preset is no failure and returns true without touching a file.
// Exporting everything is the same as saving to the chosen path.
bool PresetLibrary::exportUnguarded(const char* classId, const char* path,
                                    PresetSelection selection) {
  if (selection.kind == SelectionKind::None) return true;
  if (selection.kind == SelectionKind::All) return SavePresetFile(classId, path);
  // For a bank this is its first preset, which serves only to supply the bank's name.
  const PresetRecord* chosen = FindPreset(selection.presetId);
  if (!chosen) return true;
  ProfileFile file;
  if (!path) path = "";
  if (!loadForWriting(path, file)) {
    reportWriteFailure(path);
    return false;
  }
  file.write(kPluginSection, "PluginName", pluginName);
  file.write(kPluginSection, "CLSID", classId ? classId : "");
  if (selection.kind == SelectionKind::Preset) {
    WritePresetSection(1, *chosen, file);
  } else {
    int n = 1;
    for (const auto& record : presets) {
      // The number advances only for records that are written, which gives the unbroken numbering
      // readSections needs.
      if (sameText(record->bankName, chosen->bankName)) WritePresetSection(n++, *record, file);
    }
  }
  if (!replaceFile(path, file)) {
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
      if (tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      // Emptying an empty list changes nothing that would need saving, though the outcome is still
      // All.
      if (!presets.empty()) modified = true;
      while (!presets.empty()) presets.pop_back();
      return DeleteOutcome::All;
    case SelectionKind::Bank: {
      if (!record) return DeleteOutcome::Nothing;
      std::snprintf(text, sizeof text,
                    "Do you want to delete the %s preset bank \"%s\"?\nAll presets contained in "
                    "this bank will be lost.",
                    pluginName, record->bankName);
      if (tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      // A copy is needed because record is itself in this bank: remove_if may destroy it while the
      // name is still being compared.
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
      if (tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
        return DeleteOutcome::Nothing;
      }
      // Compares addresses, and record came from this list, so find_if cannot return end(), which
      // erase would not accept.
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

// Only sets modified on success; the same command from the presets menu, in SelectPreset, saves
// straight away.
bool PresetLibrary::UpdatePreset(int32_t id, void* dialog) {
  PresetRecord* record = FindPreset(id);
  if (!record) return false;
  char text[kMessageSize];
  std::snprintf(text, sizeof text,
                "Would you like to update the stored parameters for\nthe \"%s\" preset with the "
                "current settings?",
                record->presetName);
  if (tell(dialog, text, MessageIcon::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  if (!updateFromEditor(*record)) return false;
  modified = true;
  return true;
}

int32_t PresetLibrary::addUnguarded(const char* name, const char* bank, void* dialog) {
  if (!name || *name == '\0') {
    tell(dialog, "Unable to add preset because no name was specified.", MessageIcon::Error,
         MessageButtons::Ok);
    return 0;
  }
  int32_t id = NextPresetId();
  if (id == 0) return 0;
  auto record = std::make_unique<PresetRecord>();
  copyText(record->presetName, kNameSize, name);
  copyText(record->bankName, kNameSize, bank ? bank : "");
  // Captures before the record joins the list, so a failed capture leaves the library unchanged
  // and the identifier unissued.
  if (!updateFromEditor(*record)) return 0;
  record->presetId = id;
  append(std::move(record));
  SortPresets();
  // Recorded by identifier, since the sort above may have moved the preset anywhere.
  currentPresetId = id;
  modified = true;
  return id;
}

// A bank exists only as the name its presets share, so renaming one to the name of another merges
// the two. The list is not sorted again here.
bool PresetLibrary::RenameSelection(PresetSelection selection, const char* newName, void* dialog) {
  PresetRecord* record = FindPreset(selection.presetId);
  if (selection.kind != SelectionKind::Bank && selection.kind != SelectionKind::Preset) {
    return false;
  }
  if (!newName || *newName == '\0') {
    tell(dialog, "Unable to rename preset because you did not specify any name.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
  if (!record) return false;
  if (selection.kind == SelectionKind::Preset) {
    copyText(record->presetName, kNameSize, newName);
  } else {
    // The loop overwrites record's own bank name as well. Compared with that instead of this copy,
    // a bank of three presets would change only as far as record and leave the rest behind.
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

// A name that is already in use is not refused: the preset simply joins that bank.
bool PresetLibrary::MoveToNewBank(int32_t id, const char* bank, void* dialog) {
  if (!bank || *bank == '\0') {
    tell(dialog, "Unable to move preset to new bank because no bank name was specified.",
         MessageIcon::Error, MessageButtons::Ok);
    return false;
  }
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

// The text belongs to the record and lasts until its data is replaced or the record is deleted.
// Null means there is nothing to apply, which is also the result of the update command.
const char* PresetLibrary::SelectPreset(int32_t command, int32_t* formatVersion) {
  if (command == CMD_UPDATE_PRESET) {
    PresetRecord* record = FindPreset(currentPresetId);
    if (!record) return nullptr;
    char text[kMessageSize];
    std::snprintf(text, sizeof text,
                  "Would you like to update the stored parameters for\nthe \"%s\" preset with "
                  "the current settings?",
                  record->presetName);
    if (tell(ownerWindow, text, MessageIcon::Question, MessageButtons::YesNo) == Answer::Yes &&
        updateFromEditor(*record)) {
      SortPresets();
      // The result can be dropped because SavePresetFile reports a failure itself.
      SavePresetFile(classIdKey, presetFilePath);
    }
    return nullptr;
  }
  // Fixed menu commands find no record, since identifiers skip them, and end here with null and
  // the current preset unchanged.
  PresetRecord* record = FindPreset(command);
  if (!record) return nullptr;
  currentPresetId = record->presetId;
  if (formatVersion) *formatVersion = record->formatVersion;
  return record->dataString.c_str();
}

}  // namespace presets
