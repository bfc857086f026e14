// Where the editor window and the preset library meet, and the only place: one library per open
// window, loaded from the preset file when the window opens, remembering the current preset
// across openings, and the presets menu of the window's Presets button. The presets see the
// editor only as "apply these 14 integers" and the PRESET_CAPTURE request; the button and its
// press stay the editor's.
#pragma once

#include <windows.h>

#include <string>

#include "preset_dialogs.h"
#include "preset_library.h"

class ModalExchange;
class WahwahEditorCore;

class EditorPresets {
 public:
  // The library of the window `window` of `module`, its preset file read; null when out of
  // memory.
  static EditorPresets* open(HINSTANCE module, HWND window);
  EditorPresets(const EditorPresets&) = delete;
  EditorPresets& operator=(const EditorPresets&) = delete;

  int currentPresetId() const { return library.GetCurrentPresetId(); }
  // Identifiers follow the file's order at every load, so the current preset is carried across
  // openings by its bank and name too; empty when there is none.
  void currentPresetName(std::string& bank, std::string& name) const;
  // Makes current the preset of that bank and name if the file still has it, else none.
  void restoreCurrentPreset(int id, const std::string& bank, const std::string& name);
  // The editor window is going while a menu or dialog of the library may still be up: from now
  // on nothing is saved, asked or applied for it.
  void forgetOwner() { library.ownerWindow = nullptr; }
  // The presets menu below `anchor` (the Presets button, screen coordinates) and its command; a
  // chosen preset goes into `editor` while `exchange` is alive.
  void runMenu(HWND window, const RECT& anchor, WahwahEditorCore& editor,
               const ModalExchange& exchange);

 private:
  EditorPresets(HINSTANCE module, HWND window);

  presets::PresetLibrary library;
  presets::FileDialogMemory fileDialogs;
};

// The registry key path of the plug-in's class identifier, through which the preset file and the
// help file are found.
const char* editorClassIdKey();
