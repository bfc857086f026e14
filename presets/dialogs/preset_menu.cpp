// The popup menu of the editor's Presets button: the editor's two fixed items, the library's
// presets with banks as submenus, and what the chosen command does.
#include <windows.h>

#include <cstdio>
#include <string>

#include "data_string.h"
#include "modal_calls.h"
#include "preset_dialogs.h"
#include "preset_views.h"

namespace presets {

namespace {

// The plan's items into `menu`; a submenu the system cannot make is left out.
void appendItems(HMENU menu, const std::vector<PresetMenuItem>& items) {
  for (const PresetMenuItem& item : items) {
    if (item.command == 0) {
      HMENU sub = CreatePopupMenu();
      if (!sub) continue;
      appendItems(sub, item.submenu);
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
      continue;
    }
    UINT id = static_cast<UINT>(item.command);
    AppendMenuA(menu, MF_STRING, id, item.text.c_str());
    if (item.checked) CheckMenuRadioItem(menu, id, id, id, MF_BYCOMMAND);
  }
}

void showMenu(PresetLibrary& library, FileDialogMemory& fileDialogs, HMENU menu, HWND editorWindow,
              const RECT& anchor, PresetEditor& editor) {
  AppendMenuA(menu, MF_STRING, CMD_ADD_PRESET, "Add Preset...");
  AppendMenuA(menu, MF_STRING, CMD_PRESET_MANAGER, "Preset Manager...");
  BuildPresetMenu(library, menu);
  int command = 0;
  {
    ModalCall call;
    command = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                              anchor.left + 1, anchor.bottom - 1, 0, editorWindow,
                                              nullptr));
  }
  if (command == 0 || ownerClosed(library)) return;
  if (command == CMD_PRESET_MANAGER) {
    command = ShowPresetManager(library, fileDialogs);
  } else if (command == CMD_ADD_PRESET) {
    AddPresetFromEditor(library);
  }
  if (ownerClosed(library)) return;
  int32_t version = 0;
  const char* chosen = library.SelectPreset(command, &version);
  if (!chosen) return;
  int32_t values[kDataFields];
  decodeDataString(chosen, version, values);
  editor.applyParameters(values);
}

}  // namespace

void BuildPresetMenu(PresetLibrary& library, HMENU menu) {
  library.RetryUnreadableLoad();
  PresetMenuPlan plan = buildPresetMenuPlan(library);
  if (plan.hasUpdateItem) {
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_STRING, CMD_UPDATE_PRESET, plan.updateText.c_str());
  }
  if (plan.unreadable) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, kUnreadableMenuText);
  }
  if (plan.separator) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  appendItems(menu, plan.items);
}

void AddPresetFromEditor(PresetLibrary& library) {
  RunAddPresetDialog(library, nullptr, static_cast<HWND>(library.ownerWindow));
  if (ownerClosed(library)) return;
  library.SortPresets();
  library.SavePresetFile(library.classIdKey, library.presetFilePath);
}

void runPresetsMenu(PresetLibrary& library, FileDialogMemory& fileDialogs, HWND editorWindow,
                    const RECT& anchor, PresetEditor& editor) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  // Called from the editor's window procedure, so nothing may unwind out of here; out of
  // memory, the command is dropped.
  try {
    showMenu(library, fileDialogs, menu, editorWindow, anchor, editor);
  } catch (...) {
  }
  DestroyMenu(menu);
}

}  // namespace presets
