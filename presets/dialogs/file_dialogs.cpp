// The manager's Import and Export buttons: the system's open and save dialogs, then the
// library's import or export of the chosen file.
#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "modal_calls.h"
#include "preset_dialogs.h"

namespace presets {

namespace {

constexpr char kFilter[] = "Preset Files (*.ini)\0*.ini\0All Files (*.*)\0*.*\0";

// Until the first confirmed dialog of a kind, it opens where the preset file is; afterwards
// wherever the system remembers.
bool runFileDialog(PresetLibrary& library, bool save, const char* title, char (&file)[kPathSize]) {
  int& uses = save ? library.exportDialogUses : library.importDialogUses;
  char folder[kPathSize] = {};
  if (uses == 0) {
    std::snprintf(folder, sizeof folder, "%s", library.presetFilePath);
    char* slash = std::strrchr(folder, '\\');
    if (slash) {
      *slash = '\0';
    } else {
      folder[0] = '\0';
    }
  }
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(library.managerWindow);
  dialog.hInstance = static_cast<HINSTANCE>(library.moduleInstance);
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrInitialDir = folder[0] != '\0' ? folder : nullptr;
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (save) dialog.Flags |= OFN_OVERWRITEPROMPT;
  BOOL confirmed = FALSE;
  {
    ModalCall call;
    confirmed = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  }
  if (confirmed) {
    ++uses;
    return true;
  }
  if (CommDlgExtendedError() == CDERR_DIALOGFAILURE) {
    presetMessage(library, static_cast<HWND>(library.managerWindow), "Unable to open file dialog.",
                  MB_ICONERROR | MB_OK);
  }
  return false;
}

}  // namespace

void ImportPresets(PresetLibrary& library) {
  char file[kPathSize] = {};
  if (!runFileDialog(library, false, "Import Preset(s)", file)) return;
  if (!library.ImportPresetFile(file)) return;
  library.modified = true;
  RebuildPresetTree(library);
}

void ExportPresets(PresetLibrary& library) {
  PresetSelection selection = treeSelection(library);
  char file[kPathSize] = {};
  const char* title = nullptr;
  library.ExportSuggestion(selection, file, &title);
  if (!runFileDialog(library, true, title, file)) return;
  library.ExportSelection(library.classIdKey, file, selection);
}

}  // namespace presets
