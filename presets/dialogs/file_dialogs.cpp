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
bool runFileDialog(ManagerSession& session, bool save, const char* title, char (&file)[kPathSize]) {
  PresetLibrary& library = session.library;
  int& uses = save ? session.fileDialogs.exportDialogUses : session.fileDialogs.importDialogUses;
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
  dialog.hwndOwner = session.dialog;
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
    library.Tell(session.dialog, "Unable to open file dialog.", MessageIcon::Error,
                 MessageButtons::Ok);
  }
  return false;
}

}  // namespace

void ImportPresets(ManagerSession& session) {
  PresetLibrary& library = session.library;
  char file[kPathSize] = {};
  if (!runFileDialog(session, false, "Import Preset(s)", file)) return;
  if (!library.ImportPresetFile(file)) return;
  library.modified = true;
  RebuildPresetTree(session);
}

void ExportPresets(ManagerSession& session) {
  PresetLibrary& library = session.library;
  PresetSelection selection = treeSelection(session);
  char file[kPathSize] = {};
  const char* title = nullptr;
  library.ExportSuggestion(selection, file, &title);
  if (!runFileDialog(session, true, title, file)) return;
  library.ExportSelection(library.classIdKey, file, selection);
}

}  // namespace presets
