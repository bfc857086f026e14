// The in-memory preset library: an ordered list of presets, each optionally in a bank, with the
// facts needed to find and rewrite the preset file. The editor window owns one for its life;
// the presets menu, the preset manager and the name dialogs work on it through the operations
// below and only draw the results. Only the user-interface thread uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "preset_location.h"
#include "preset_services.h"
#include "profile_file.h"

namespace presets {

inline constexpr size_t kNameSize = 128;
inline constexpr size_t kCaptionSize = 256;
inline constexpr size_t kDataSize = 4096;
inline constexpr size_t kVersionSize = 16;
inline constexpr size_t kClsidSize = 100;

// Item data of the manager's tree: the top item, bank items, and presets by their presetId.
inline constexpr uint32_t ROOT_ITEM_TAG = 0xAABBCCDDu;
inline constexpr uint32_t BANK_ITEM_TAG = 0xBAADBEEFu;

// Preset identifiers double as menu commands, so they skip the fixed commands of the presets
// menu and the manager's context menu, and stay within the 16 bits a menu command has.
inline constexpr int32_t kFirstPresetId = 3501;
inline constexpr int32_t kLastPresetId = 0xFFFF;
inline constexpr int32_t CMD_UPDATE_PRESET = 1503;
inline constexpr int32_t CMD_MOVE_TO_ROOT = 5000;
inline constexpr int32_t CMD_MOVE_TO_NEW_BANK = 5001;
inline constexpr int32_t CMD_PRESET_MANAGER = 10500;
inline constexpr int32_t CMD_ADD_PRESET = 10501;
bool isReservedCommand(int32_t id);

struct PresetRecord {
  int32_t formatVersion = 3;
  char presetName[kNameSize] = {};
  char bankName[kNameSize] = {};
  std::string dataString;
  int32_t presetId = 0;
  // The preset of the file (as this window last read or wrote it) this record stands for, by
  // its place there; -1 for a preset this window added. A save compares against it to tell
  // this window's changes from those that other windows or programs made to the file.
  int32_t origin = -1;
};

using PresetList = std::vector<std::unique_ptr<PresetRecord>>;

// What the manager's tree has selected: for a bank, presetId is the first preset under it.
enum class SelectionKind { None, All, Bank, Preset };
struct PresetSelection {
  SelectionKind kind = SelectionKind::None;
  int32_t presetId = 0;
};
PresetSelection selectionFromItemData(uintptr_t itemData, int32_t firstChildId);

enum class DeleteOutcome { Nothing, All, Bank, Preset };

struct MoveTarget {
  std::string bankName;
  int32_t presetId;  // the bank's first preset: the command that moves into it
};

// Text ordering of the library: non-empty before empty, ASCII letters folded, unsigned bytes,
// a prefix before the longer text.
int comparePresetText(const char* a, const char* b);
bool presetGreater(const PresetRecord& a, const PresetRecord& b);

// Blanks and characters that are not allowed or not wise in file names become underscores.
void SanitizeFileName(char* text);

class PresetLibrary {
 public:
  PresetLibrary(void* module, void* owner, const char* name, const PresetServices& services);
  PresetLibrary(const PresetLibrary&) = delete;
  PresetLibrary& operator=(const PresetLibrary&) = delete;

  // Storage.
  void LoadPresetFile(const char* classId, const char* fileName);
  bool ReadPresetSections(const char* path, bool askOnDuplicate);
  void SortPresets();
  static void WritePresetSection(int n, const PresetRecord& record, ProfileFile& file);
  // False, after telling the user, when the file could not be written.
  bool SavePresetFile(const char* classId, const char* path);
  PresetRecord* FindPreset(int32_t id);
  // One above every identifier handed out so far, skipping the fixed menu commands; past
  // kLastPresetId the lowest free one. 0 when none is left.
  int32_t NextPresetId() const;
  int32_t GetCurrentPresetId() const { return currentPresetId; }
  void SetCurrentPresetId(int32_t id) { currentPresetId = id; }

  // Import and export.
  bool ImportPresetFile(const char* path);
  bool ExportSelection(const char* classId, const char* path, PresetSelection selection);
  // The save dialog's suggested (sanitized) file name and title; title null for no selection.
  void ExportSuggestion(PresetSelection selection, char name[kPathSize], const char** title);

  // Editing, for the manager and the name dialogs. `dialog` owns the questions and messages.
  bool MakeBackup();
  // True, after telling the user, when a preset cannot move into a bank of that name.
  bool RefuseBankName(const char* bank, void* dialog);
  void RestoreBackup();
  DeleteOutcome DeleteSelection(PresetSelection selection, void* dialog);
  bool UpdatePreset(int32_t id, void* dialog);
  int32_t AddPreset(const char* name, const char* bank, void* dialog);  // 0 when not added
  bool RenameSelection(PresetSelection selection, const char* newName, void* dialog);
  bool MoveToRoot(int32_t id);
  bool MoveToNewBank(int32_t id, const char* bank, void* dialog);
  bool MoveToBankOf(int32_t id, int32_t command);
  std::vector<MoveTarget> MoveTargets(int32_t id) const;

  // The presets menu: the data string of the chosen preset (and its version), or null.
  const char* SelectPreset(int32_t command, int32_t* formatVersion);

  // The preset file could not be read when the window opened (another program held it): the
  // library holds none of its presets and saving over it is refused until a read succeeds.
  bool PresetsUnreadable() const { return fileState_ == FileState::Unreadable; }
  // Reads the file again if it could not be read before; its presets join this window's.
  void RetryUnreadableLoad();

  // A question or message of the library's windows, shown through the library's messages with
  // its caption; `owner` may be null.
  Answer Tell(void* owner, const char* text, MessageIcon icon, MessageButtons buttons);

  // While a window of the library's own (the preset manager) is up over the editor's, the
  // library's own questions and messages belong to it; null when none is. The library only hands
  // it to its messages.
  void SetSessionWindow(void* window) { sessionWindow_ = window; }
  void* SessionWindow() const { return sessionWindow_; }

  PresetList presets;
  PresetList backup;
  char presetFilePath[kPathSize] = {};
  char pluginName[kNameSize] = {};
  char classIdKey[kNameSize] = {};
  char caption[kCaptionSize] = {};
  void* ownerWindow = nullptr;
  void* moduleInstance = nullptr;
  int32_t currentPresetId = -1;
  bool modified = false;

 private:
  void loadUnguarded(const char* classId, const char* fileName);
  bool saveUnguarded(const char* classId, const char* path);
  bool importUnguarded(const char* path);
  bool exportUnguarded(const char* classId, const char* path, PresetSelection selection);
  int32_t addUnguarded(const char* name, const char* bank, void* dialog);
  enum class FileState { Read, Unreadable, TooMany };
  struct Target;
  enum class OpenResult { Ok, Invalid, Unreadable, Unconvertible };
  OpenResult openForWriting(const char* path, Target& target);
  bool writeTarget(const char* path, Target& target);
  void reportOpenFailure(OpenResult result, const char* path);
  bool saveLibraryFile(const char* classId);
  bool confirmReplacingForeign(const char* path, const std::string& raw);
  void writeLibraryInto(ProfileFile& file, size_t readCount, const char* classId);
  bool mergeFile(const std::vector<PresetRecord>& theirs, std::vector<std::string>& conflicts);
  bool freshIds(size_t count, std::vector<int32_t>& ids) const;
  void syncWritten(const std::string& raw);
  void markAsTheFiles();  // the records as they stand are the file's
  bool tellTooMany();     // false, for the save it ends
  void tellConflicts(const std::vector<std::string>& conflicts);
  void tellPath(const char* format, const char* path);
  // False when identifiers ran out before the end of the file's presets.
  bool readSections(const ProfileFile& file, bool askOnDuplicate);
  bool isDuplicate(const PresetRecord& record) const;
  // The session window while there is one, else the editor's.
  void* frontWindow() const { return sessionWindow_ ? sessionWindow_ : ownerWindow; }
  void reportWriteFailure(const char* path);
  bool capture(std::string& dataString);
  bool updateFromEditor(PresetRecord& record);
  void append(std::unique_ptr<PresetRecord> record);
  int32_t largestId() const;
  int32_t idAfter(int32_t largest) const;

  PresetServices services_;
  void* sessionWindow_ = nullptr;
  FileState fileState_ = FileState::Read;
  // The file's bytes and presets as this window last read or wrote them.
  bool synced_ = false;
  std::string syncedBytes_;
  std::vector<PresetRecord> syncedRecords_;
  bool hasBackup_ = false;
  int32_t largestIssued_ = kFirstPresetId - 1;  // identifiers are not reused in a library's life
};

}  // namespace presets
