// The three small dialogs that ask for a name: a new preset with its bank, a new name for the
// selected preset or bank, and the bank a preset moves into.
#include <windows.h>

#include <cstdio>

#include "dialog_ids.h"
#include "modal_calls.h"
#include "preset_dialogs.h"

namespace presets {

namespace {

// The dialog's context in its DWLP_USER: the manager's session it works for (none when the
// editor opens the add dialog) and what it returns.
struct NameContext {
  PresetLibrary* library = nullptr;
  ManagerSession* session = nullptr;
  PresetSelection selection;
  char* bank = nullptr;  // the new bank dialog's answer, kNameSize characters
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends a dialog some messages before
// that one, WM_SETFONT for example, so callers test the result before using it.
NameContext* contextOf(HWND dialog) {
  return reinterpret_cast<NameContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The array is passed by reference so that sizeof gives kNameSize and not the size of a pointer.
// Clearing it first makes a field that cannot be read come back as an empty name.
void readField(HWND dialog, int id, char (&text)[kNameSize]) {
  text[0] = '\0';
  GetDlgItemTextA(dialog, id, text, static_cast<int>(sizeof text));
}

INT_PTR runDialog(PresetLibrary& library, int templateId, HWND owner, DLGPROC proc,
                  NameContext& context) {
  context.library = &library;
  ModalCall call;
  // A Unicode dialog keeps the template's captions whatever the system's ANSI code page.
  return DialogBoxParamW(static_cast<HINSTANCE>(library.moduleInstance),
                         MAKEINTRESOURCEW(templateId), owner, proc,
                         reinterpret_cast<LPARAM>(&context));
}

// Each bank once: the library is ordered, but the list is kept free of doubles whatever the
// order, ignoring case as banks do.
void fillBankList(HWND combo, const PresetLibrary& library) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const auto& record : library.presets) {
    // Presets outside a bank have an empty bank name, which would otherwise appear as a blank line
    // in the list.
    if (record->bankName[0] == '\0') continue;
    LPARAM text = reinterpret_cast<LPARAM>(record->bankName);
    // The start index -1 searches the list from its beginning. With records in "Bass", "bass" and
    // "Lead", the second finds the first and is skipped, so the list shows "Bass" and "Lead".
    if (SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text) == CB_ERR) {
      SendMessageA(combo, CB_ADDSTRING, 0, text);
    }
  }
}

// The editor closed under the dialog: it ends as cancelled, whatever was pressed.
bool endedWithOwner(HWND dialog, const NameContext& context) {
  if (!ownerClosed(*context.library)) return false;
  EndDialog(dialog, 0);
  return true;
}

INT_PTR addProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    PresetLibrary& library = *reinterpret_cast<NameContext*>(lParam)->library;
    char caption[kCaptionSize];
    std::snprintf(caption, sizeof caption, "Add %s preset", library.pluginName);
    SetWindowTextA(dialog, caption);
    CentreOnParent(dialog);
    fillBankList(GetDlgItem(dialog, ids::kBankField), library);
    SendDlgItemMessageA(dialog, ids::kNameField, EM_LIMITTEXT, kNameSize - 1, 0);
    SendDlgItemMessageA(dialog, ids::kBankField, CB_LIMITTEXT, kNameSize - 1, 0);
    return TRUE;
  }
  NameContext* context = contextOf(dialog);
  if (!context || message != WM_COMMAND) return FALSE;
  if (endedWithOwner(dialog, *context)) return TRUE;
  PresetLibrary& library = *context->library;
  switch (LOWORD(wParam)) {
    case IDOK: {
      char name[kNameSize];
      char bank[kNameSize];
      readField(dialog, ids::kNameField, name);
      readField(dialog, ids::kBankField, bank);
      // An empty name is refused with a message, and the dialog stays for another try.
      int32_t id = library.AddPreset(name, bank, dialog);
      if (name[0] == '\0') return TRUE;
      if (id != 0 && context->session) {
        RebuildPresetTree(*context->session);
        SelectPresetItem(*context->session, id);
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR renameProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* context = reinterpret_cast<NameContext*>(lParam);
    PresetLibrary& library = *context->library;
    CentreOnParent(dialog);
    SendDlgItemMessageA(dialog, ids::kNameField, EM_LIMITTEXT, kNameSize - 1, 0);
    const PresetRecord* record = library.FindPreset(context->selection.presetId);
    char caption[kCaptionSize];
    if (context->selection.kind == SelectionKind::Bank && record) {
      std::snprintf(caption, sizeof caption, "Rename %s bank", library.pluginName);
      SetWindowTextA(dialog, caption);
      SetDlgItemTextA(dialog, ids::kNameField, record->bankName);
    } else if (context->selection.kind == SelectionKind::Preset && record) {
      std::snprintf(caption, sizeof caption, "Rename %s preset", library.pluginName);
      SetWindowTextA(dialog, caption);
      SetDlgItemTextA(dialog, ids::kNameField, record->presetName);
    }
    return TRUE;
  }
  NameContext* context = contextOf(dialog);
  if (!context || message != WM_COMMAND) return FALSE;
  if (endedWithOwner(dialog, *context)) return TRUE;
  PresetLibrary& library = *context->library;
  switch (LOWORD(wParam)) {
    case IDOK: {
      PresetSelection selection = context->selection;
      if (selection.kind != SelectionKind::Bank && selection.kind != SelectionKind::Preset) {
        return TRUE;
      }
      char name[kNameSize];
      readField(dialog, ids::kNameField, name);
      bool renamed = library.RenameSelection(selection, name, dialog);
      if (name[0] == '\0') return TRUE;
      if (renamed) {
        RebuildPresetTree(*context->session);
        // After a bank's rename the top item, selected by the rebuild, stays selected.
        if (selection.kind == SelectionKind::Preset) {
          SelectPresetItem(*context->session, selection.presetId);
        }
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR newBankProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* context = reinterpret_cast<NameContext*>(lParam);
    PresetLibrary& library = *context->library;
    const PresetRecord* record = context->selection.kind == SelectionKind::Preset
                                     ? library.FindPreset(context->selection.presetId)
                                     : nullptr;
    char caption[kCaptionSize + kNameSize];
    std::snprintf(caption, sizeof caption, "Move preset \"%s\" to new bank",
                  record ? record->presetName : "");
    SetWindowTextA(dialog, caption);
    CentreOnParent(dialog);
    SendDlgItemMessageA(dialog, ids::kBankField, EM_LIMITTEXT, kNameSize - 1, 0);
    return TRUE;
  }
  NameContext* context = contextOf(dialog);
  if (!context || message != WM_COMMAND) return FALSE;
  if (endedWithOwner(dialog, *context)) return TRUE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      char bank[kNameSize];
      readField(dialog, ids::kBankField, bank);
      if (context->library->RefuseBankName(bank, dialog)) return TRUE;
      std::snprintf(context->bank, kNameSize, "%s", bank);
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Nothing may unwind through the dialog manager: a message that runs out of memory is dropped.
template <INT_PTR (*body)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK guarded(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return body(dialog, message, wParam, lParam);
  } catch (...) {
    // In the OK branches EndDialog follows the library calls, so an exception from one of them
    // leaves the dialog open.
    return FALSE;
  }
}

}  // namespace

void RunAddPresetDialog(PresetLibrary& library, ManagerSession* session, HWND owner) {
  NameContext context;
  context.session = session;
  runDialog(library, ids::kAddDialog, owner, guarded<addProcBody>, context);
}

void RunRenameDialog(ManagerSession& session) {
  NameContext context;
  context.session = &session;
  context.selection = treeSelection(session);
  runDialog(session.library, ids::kRenameDialog, session.dialog, guarded<renameProcBody>, context);
}

bool RunNewBankDialog(ManagerSession& session, char (&bank)[kNameSize]) {
  NameContext context;
  context.session = &session;
  context.selection = treeSelection(session);
  context.bank = bank;
  bank[0] = '\0';
  return runDialog(session.library, ids::kNewBankDialog, session.dialog, guarded<newBankProcBody>,
                   context) == IDOK;
}

}  // namespace presets
