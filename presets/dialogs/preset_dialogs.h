// The preset library's windows: the presets menu of the editor's Presets button, the preset
// manager, the three name dialogs and the import and export file dialogs. They only draw the
// library and hand the user's choices to its operations. Every dialog gets its context through
// DialogBoxParam and keeps it in its own window data.
#pragma once

#include <windows.h>

#include <cstdint>

#include "preset_library.h"
#include "preset_menu_editor.h"

namespace presets {

// True once the editor window that owns the library's dialogs has gone (the host closed it while
// a menu or dialog of ours was up): whatever a menu or dialog still returns is dropped, and
// nothing more is saved, asked or applied.
inline bool ownerClosed(const PresetLibrary& library) { return library.ownerWindow == nullptr; }

// The whole exchange of the Presets button after it reported its press: the menu with the
// editor's two fixed items and the library's items below the button, the chosen command, the
// chosen preset applied through `editor`, and last PUSHBTN_CANCELPRESS to the button.
void runPresetsMenu(PresetLibrary& library, HWND editorWindow, HWND presetsButton,
                    PresetMenuEditor& editor);

// The library's part of the menu: the update item, a separator, every preset (banks as
// submenus, compared exactly) and the radio mark of the current preset.
void BuildPresetMenu(PresetLibrary& library, HMENU menu);

// The editor's "Add Preset...": the add dialog, then the library file rewritten.
void AddPresetFromEditor(PresetLibrary& library);

// The modal preset manager; 0, or the presetId of a preset the user double-clicked.
int32_t ShowPresetManager(PresetLibrary& library);

// Moves a dialog to the middle of its owner, keeping its size, on top.
void CentreOnParent(HWND dialog);

// The name dialogs, owned by `owner`.
void RunAddPresetDialog(PresetLibrary& library, HWND owner);
void RunRenameDialog(PresetLibrary& library, HWND owner);
// True with the typed bank name, false when cancelled.
bool RunNewBankDialog(PresetLibrary& library, HWND owner, char (&bank)[kNameSize]);

// The manager's tree, for the dialogs that work on its selection.
PresetSelection treeSelection(const PresetLibrary& library);
void RebuildPresetTree(PresetLibrary& library);
void SelectPresetItem(PresetLibrary& library, int32_t presetId);

// The manager's Import and Export buttons.
void ImportPresets(PresetLibrary& library);
void ExportPresets(PresetLibrary& library);

// A message box of the library: its caption, `owner` (may be null).
int presetMessage(const PresetLibrary& library, HWND owner, const char* text, UINT type);

}  // namespace presets
