// The preset library's windows: the presets menu of the editor's Presets button, the preset
// manager, the three name dialogs and the import and export file dialogs. They only draw the
// library and hand the user's choices to its operations. Every dialog gets its context through
// DialogBoxParam and keeps it in its own window data.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "preset_library.h"
#include "preset_services.h"

namespace presets {

// True once the editor window that owns the library's dialogs has gone (the host closed it while
// a menu or dialog of ours was up): whatever a menu or dialog still returns is dropped, and
// nothing more is saved, asked or applied.
inline bool ownerClosed(const PresetLibrary& library) { return library.ownerWindow == nullptr; }

// What the library's windows remember for one editor window, across openings of the manager:
// how many import and export file dialogs were confirmed.
struct FileDialogMemory {
  int importDialogUses = 0;
  int exportDialogUses = 0;
};

// One opening of the preset manager: its dialog and tree, kept in the dialog's DWLP_USER and
// handed from there to the dialogs it opens.
struct ManagerSession {
  PresetLibrary& library;
  FileDialogMemory& fileDialogs;
  HWND dialog = nullptr;
  HWND tree = nullptr;
  HIMAGELIST images = nullptr;
  HICON smallIcon = nullptr;
};

// The presets menu after the Presets button reported its press: the editor's two fixed items and
// the library's items below `anchor` (the button, in screen coordinates), the chosen command, and
// the chosen preset applied through `editor`. The button's press is the editor's to end.
void runPresetsMenu(PresetLibrary& library, FileDialogMemory& fileDialogs, HWND editorWindow,
                    const RECT& anchor, PresetEditor& editor);

// The library's part of the menu: the update item, a separator, every preset (banks as
// submenus, compared exactly) and the radio mark of the current preset.
void BuildPresetMenu(PresetLibrary& library, HMENU menu);

// The editor's "Add Preset...": the add dialog, then the library file rewritten.
void AddPresetFromEditor(PresetLibrary& library);

// The modal preset manager; 0, or the presetId of a preset the user double-clicked.
int32_t ShowPresetManager(PresetLibrary& library, FileDialogMemory& fileDialogs);

// Moves a dialog to the middle of its owner, keeping its size, on top.
void CentreOnParent(HWND dialog);

// The name dialogs, owned by `owner`; `session` null when the editor opens the add dialog.
void RunAddPresetDialog(PresetLibrary& library, ManagerSession* session, HWND owner);
void RunRenameDialog(ManagerSession& session);
// True with the typed bank name, false when cancelled.
bool RunNewBankDialog(ManagerSession& session, char (&bank)[kNameSize]);

// The manager's tree, for the dialogs that work on its selection.
PresetSelection treeSelection(const ManagerSession& session);
void RebuildPresetTree(ManagerSession& session);
void SelectPresetItem(ManagerSession& session, int32_t presetId);

// The manager's Import and Export buttons.
void ImportPresets(ManagerSession& session);
void ExportPresets(ManagerSession& session);

}  // namespace presets
