// What applying a preset chosen in the presets menu or the preset manager needs of the editor.
// Portable, so that the editor's side can name it without the platform's headers.
#pragma once

namespace presets {

class PresetMenuEditor {
 public:
  virtual ~PresetMenuEditor() = default;
  // An undo snapshot, with the effect's undoParam set to -2, so that Undo returns to the
  // settings before the preset.
  virtual void beginPresetChange() = 0;
  // A control's value as an automated parameter change, brought into the parameter's range.
  virtual void setParameterFromControl(int id, int value) = 0;
  // Rewrites every control (0) and the mode-dependent enabling.
  virtual void refreshControls(int id) = 0;
};

}  // namespace presets
