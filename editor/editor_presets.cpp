#include "editor_presets.h"

#include <new>

#include "class_id.h"
#include "editor_core.h"
#include "editor_modal.h"
#include "win32_preset_services.h"

static_assert(presets::kDataFields == kNumParams, "a preset holds every parameter");

namespace {

// A chosen preset goes in through the editor's own operations, while the window lives: the host
// may close it, or delete the plug-in, from inside any of them (each parameter change calls the
// host), so this is applyParameterInts with the window asked before every step.
class PresetTarget final : public presets::PresetEditor {
 public:
  PresetTarget(WahwahEditorCore& owner, const ModalExchange& exchange)
      : editor(owner), exchange(exchange) {}
  void applyParameters(const int32_t (&values)[presets::kDataFields]) override {
    if (exchange.alive()) editor.beginPresetChange();
    for (int k = 0; k < kNumParams; ++k) {
      if (exchange.alive()) editor.applyPresetValue(k, values[k]);
    }
    // A window closed meanwhile has ended the group with it.
    if (exchange.alive()) editor.endPresetChange();
  }

 private:
  WahwahEditorCore& editor;
  const ModalExchange& exchange;
};

}  // namespace

EditorPresets::EditorPresets(HINSTANCE module, HWND window)
    : library(module, window, presets::kPluginName, presets::win32PresetServices()) {}

EditorPresets* EditorPresets::open(HINSTANCE module, HWND window) {
  auto* presetsOfWindow = new (std::nothrow) EditorPresets(module, window);
  if (presetsOfWindow)
    presetsOfWindow->library.LoadPresetFile(presets::kClassIdKey, presets::kPresetFileName);
  return presetsOfWindow;
}

void EditorPresets::currentPresetName(std::string& bank, std::string& name) const {
  bank.clear();
  name.clear();
  for (const auto& record : library.presets) {
    if (record->presetId == library.GetCurrentPresetId()) {
      bank = record->bankName;
      name = record->presetName;
      return;
    }
  }
}

void EditorPresets::restoreCurrentPreset(int id, const std::string& bank, const std::string& name) {
  // Identifiers are given anew at every load, so `id` may now name another preset: only the one
  // of that bank and name is the one the user chose.
  library.SetCurrentPresetId(-1);
  if (id == -1) return;
  for (const auto& record : library.presets) {
    if (name == record->presetName && bank == record->bankName) {
      library.SetCurrentPresetId(record->presetId);
      return;
    }
  }
}

void EditorPresets::runMenu(HWND window, const RECT& anchor, WahwahEditorCore& editor,
                            const ModalExchange& exchange) {
  PresetTarget target(editor, exchange);
  presets::runPresetsMenu(library, fileDialogs, window, anchor, target);
}

const char* editorClassIdKey() { return presets::kClassIdKey; }
