// What the editor window needs of the preset library: one library per open window, loaded from
// the preset file when the window opens, remembering the current preset across openings.
#pragma once

#include <cstddef>
#include <string>

#include "presets/dialogs/preset_menu_editor.h"

class EditorPresets {
 public:
  virtual ~EditorPresets() = default;
  virtual int currentPresetId() const = 0;
  virtual void setCurrentPresetId(int id) = 0;
  // Identifiers follow the file's order at every load, so the current preset is carried across
  // openings by its bank and name too; empty when there is none.
  virtual void currentPresetName(std::string& bank, std::string& name) const = 0;
  // Makes current the preset of that bank and name if the file still has it, else none.
  virtual void restoreCurrentPreset(int id, const std::string& bank, const std::string& name) = 0;
  // The editor window is going while a menu or dialog of the library may still be up: from now
  // on nothing is saved, asked or applied for it.
  virtual void forgetOwner() = 0;
  // The Presets button's menu and its command, a chosen preset applied through `editor`; ends
  // the button's press.
  virtual void runMenu(void* editorWindow, void* presetsButton,
                       presets::PresetMenuEditor& editor) = 0;
};

// The registry key path of the plug-in's class identifier, through which the preset file and the
// help file are found.
const char* editorClassIdKey();

// Creates the library for an editor window (module instance, owner window), loads the preset file
// and returns it; null when this build has no preset library or it cannot be made.
EditorPresets* openEditorPresets(void* module, void* ownerWindow);
