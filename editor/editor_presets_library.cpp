// The editor's preset library: the project's PresetLibrary with the Win32
// services.
#include <windows.h>

#include <new>
#include <string>

#include "class_id.h"
#include "editor_presets.h"
#include "preset_capture.h"
#include "preset_dialogs.h"
#include "preset_library.h"
#include "win32_preset_services.h"

static_assert(presets::PRESET_CAPTURE == 0x0400 + 9876, "the editor answers this request");

namespace {

class LibraryPresets final : public EditorPresets {
 public:
  LibraryPresets(void *module, void *owner)
      : library(module, owner, presets::kPluginName, presets::win32PresetServices()) {}
  int currentPresetId() const override { return library.GetCurrentPresetId(); }
  void setCurrentPresetId(int id) override { library.SetCurrentPresetId(id); }
  void currentPresetName(std::string &bank, std::string &name) const override {
    bank.clear();
    name.clear();
    for (const auto &record : library.presets) {
      if (record->presetId == library.GetCurrentPresetId()) {
        bank = record->bankName;
        name = record->presetName;
        return;
      }
    }
  }
  void restoreCurrentPreset(int id, const std::string &bank, const std::string &name) override {
    // Identifiers are given anew at every load, so `id` may now name another
    // preset: only the one of that bank and name is the one the user chose.
    library.SetCurrentPresetId(-1);
    if (id == -1) return;
    for (const auto &record : library.presets) {
      if (name == record->presetName && bank == record->bankName) {
        library.SetCurrentPresetId(record->presetId);
        return;
      }
    }
  }
  void forgetOwner() override { library.ownerWindow = nullptr; }
  void runMenu(void *editorWindow, void *presetsButton,
               presets::PresetMenuEditor &editor) override {
    presets::runPresetsMenu(library, static_cast<HWND>(editorWindow),
                            static_cast<HWND>(presetsButton), editor);
  }

  presets::PresetLibrary library;
};

}  // namespace

const char *editorClassIdKey() { return presets::kClassIdKey; }

EditorPresets *openEditorPresets(void *module, void *ownerWindow) {
  auto *presetsOfWindow = new (std::nothrow) LibraryPresets(module, ownerWindow);
  if (presetsOfWindow)
    presetsOfWindow->library.LoadPresetFile(presets::kClassIdKey, presets::kPresetFileName);
  return presetsOfWindow;
}
