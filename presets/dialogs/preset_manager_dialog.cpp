// The preset manager: the library as a tree (top item, banks, presets) with the buttons and the
// context menu that edit it. It works on a copy of the library made when it opens, so leaving
// without saving puts the old library back.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "dialog_ids.h"
#include "modal_calls.h"
#include "preset_dialogs.h"
#include "preset_views.h"

namespace presets {

namespace {

// Name of the window property that holds the tree's previous window procedure. subclassTree sets
// it, and treeProc reads it and removes it on destruction.
constexpr const char* kOldProcProperty = "oldproc";

ManagerSession* sessionOf(HWND dialog) {
  return reinterpret_cast<ManagerSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HINSTANCE moduleOf(const PresetLibrary& library) {
  return static_cast<HINSTANCE>(library.moduleInstance);
}

// Gives 0 for a null item or a failed query, so the result of TreeView_GetChild can be passed in
// without a test.
LPARAM itemDataOf(HWND tree, HTREEITEM item) {
  TVITEMA tv = {};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  return item && TreeView_GetItem(tree, &tv) ? tv.lParam : 0;
}

// Item data travel as unsigned words, so the tags read back the same in both widths.
LPARAM tagParam(uint32_t tag) { return static_cast<LPARAM>(static_cast<uintptr_t>(tag)); }
// Reverse of tagParam. Neither direction goes through a signed 32-bit type, which would extend the
// sign of a tag of 0x80000000 or more in a 64-bit build and make the comparison with the constant
// fail.
uintptr_t dataOf(LPARAM param) { return static_cast<uintptr_t>(param); }

// The control copies the text, so callers may pass a local buffer. The const_cast is needed
// because the same structure also serves for reading text back; inserting does not write to it.
HTREEITEM insertItem(HWND tree, HTREEITEM parent, HTREEITEM after, const char* text, int image,
                     int selectedImage, LPARAM data) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.lParam = data;
  return TreeView_InsertItem(tree, &insert);
}

bool libraryEmpty(const PresetLibrary& library) { return library.presets.empty(); }

void applyEnabling(const ManagerSession& session) {
  HWND dialog = session.dialog;
  PresetSelection selection = treeSelection(session);
  bool any = !libraryEmpty(session.library);
  bool preset = selection.kind == SelectionKind::Preset;
  bool bank = selection.kind == SelectionKind::Bank;
  EnableWindow(GetDlgItem(dialog, ids::kUpdate), preset);
  EnableWindow(GetDlgItem(dialog, ids::kDelete), any);
  EnableWindow(GetDlgItem(dialog, ids::kRename), any && (preset || bank));
  EnableWindow(GetDlgItem(dialog, ids::kExport), any);
}

// The tree turns a right-button press into a left-button press first, so that the item under
// the pointer is selected when the context menu opens.
LRESULT CALLBACK treeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(tree, kOldProcProperty));
  // Covers messages that arrive after the procedure is replaced but before the property is set.
  if (!previous) return DefWindowProcA(tree, message, wParam, lParam);
  switch (message) {
    case WM_RBUTTONDOWN:
      CallWindowProcA(previous, tree, WM_LBUTTONDOWN, wParam, lParam);
      // Posted and not sent, so the tree has finished with the press before the menu starts its
      // own message loop. Returning 0 keeps the right-button press itself from the tree's own
      // procedure.
      PostMessageA(GetParent(tree), ids::TREE_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_DESTROY:
      // The old procedure is put back before the property goes, so later messages reach it
      // directly. WM_DESTROY itself is still passed on below for the control's own cleanup.
      SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(tree, kOldProcProperty);
      break;
    default:
      break;
  }
  return CallWindowProcA(previous, tree, message, wParam, lParam);
}

void subclassTree(HWND tree) {
  LONG_PTR previous = SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&treeProc));
  SetPropA(tree, kOldProcProperty, reinterpret_cast<HANDLE>(previous));
}

HIMAGELIST makeImageList(HINSTANCE module) {
  int cx = GetSystemMetrics(SM_CXSMICON);
  int cy = GetSystemMetrics(SM_CYSMICON);
  HIMAGELIST images = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 9, 1);
  if (!images) return nullptr;
  // The position in this list becomes the image index: 0 plugin, 1 preset, 2 closed bank, 3 open
  // bank. RebuildPresetTree uses these numbers as literals, so a change of order must be made in
  // both places.
  for (int id : {ids::kIconPlugin, ids::kIconPreset, ids::kIconBank, ids::kIconOpenBank}) {
    auto icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0));
    // A missing icon still takes its place, so the images of the others keep their indices.
    if (icon) {
      // The image list keeps its own copy of the picture, so the icon can be destroyed at once.
      ImageList_AddIcon(images, icon);
      DestroyIcon(icon);
    } else {
      HICON blank = CreateIcon(nullptr, 1, 1, 1, 1, nullptr, nullptr);
      ImageList_AddIcon(images, blank);
      if (blank) DestroyIcon(blank);
    }
  }
  return images;
}

// Leaving by Escape, the close box or a double-click: unsaved changes are asked about.
void leave(ManagerSession& session, INT_PTR result) {
  PresetLibrary& library = session.library;
  if (library.modified) {
    Answer answer = library.Tell(session.dialog, "Save changes before exiting the Preset Manager?",
                                 MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == Answer::Cancel || ownerClosed(library)) return;
    if (answer == Answer::Yes) {
      library.SavePresetFile(library.classIdKey, library.presetFilePath);
    } else {
      library.RestoreBackup();
    }
  }
  EndDialog(session.dialog, result);
}

void onDelete(ManagerSession& session) {
  HWND tree = session.tree;
  HTREEITEM item = TreeView_GetSelection(tree);
  PresetSelection selection = treeSelection(session);
  switch (session.library.DeleteSelection(selection, session.dialog)) {
    case DeleteOutcome::All:
    case DeleteOutcome::Bank:
      RebuildPresetTree(session);
      break;
    case DeleteOutcome::Preset:
      // Only the item goes when a sibling follows, so the rest of the tree keeps its state.
      if (TreeView_GetNextSibling(tree, item)) {
        TreeView_DeleteItem(tree, item);
      } else {
        RebuildPresetTree(session);
      }
      SetFocus(tree);
      break;
    case DeleteOutcome::Nothing:
      break;
  }
  applyEnabling(session);
}

void onMoveCommand(ManagerSession& session, int32_t presetId, int command) {
  PresetLibrary& library = session.library;
  bool moved = false;
  if (command == CMD_MOVE_TO_ROOT) {
    moved = library.MoveToRoot(presetId);
  } else if (command == CMD_MOVE_TO_NEW_BANK) {
    char bank[kNameSize] = {};
    if (!RunNewBankDialog(session, bank)) return;
    moved = library.MoveToNewBank(presetId, bank, session.dialog);
    SetFocus(session.tree);
  } else {
    moved = library.MoveToBankOf(presetId, command);
  }
  if (!moved) return;
  RebuildPresetTree(session);
  SelectPresetItem(session, presetId);
}

void onContextMenu(ManagerSession& session) {
  HWND dialog = session.dialog;
  PresetLibrary& library = session.library;
  HMENU menu = LoadMenuA(moduleOf(library), MAKEINTRESOURCEA(ids::kContextMenu));
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) {
    if (menu) DestroyMenu(menu);
    return;
  }
  PresetSelection selection = treeSelection(session);
  bool preset = selection.kind == SelectionKind::Preset;
  bool bank = selection.kind == SelectionKind::Bank;
  if (!preset) EnableMenuItem(popup, ids::kUpdate, MF_BYCOMMAND | MF_GRAYED);
  if (libraryEmpty(library)) EnableMenuItem(popup, ids::kDelete, MF_BYCOMMAND | MF_GRAYED);
  if (!preset && !bank) EnableMenuItem(popup, ids::kRename, MF_BYCOMMAND | MF_GRAYED);
  const PresetRecord* selected = preset ? library.FindPreset(selection.presetId) : nullptr;
  if (selected) {
    HMENU move = CreatePopupMenu();
    if (move) {
      if (selected->bankName[0] != '\0') AppendMenuA(move, MF_STRING, CMD_MOVE_TO_ROOT, "to Root");
      AppendMenuA(move, MF_STRING, CMD_MOVE_TO_NEW_BANK, "to New Bank...");
      std::vector<MoveTarget> targets = library.MoveTargets(selected->presetId);
      if (!targets.empty()) AppendMenuA(move, MF_SEPARATOR, 0, nullptr);
      for (const MoveTarget& target : targets) {
        AppendMenuA(move, MF_STRING, static_cast<UINT_PTR>(target.presetId),
                    target.bankName.c_str());
      }
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(move), "Move Preset");
    }
  }
  DWORD position = GetMessagePos();
  ModalCall call;
  int command = static_cast<int>(
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                     static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)), 0,
                     dialog, nullptr));
  DestroyMenu(menu);
  if (command == 0) return;
  if (command >= ids::kImport && command <= ids::kDelete) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    return;
  }
  if (selected) onMoveCommand(session, selected->presetId, command);
}

BOOL onInitDialog(HWND dialog, ManagerSession* session) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(session));
  PresetLibrary& library = session->library;
  session->dialog = dialog;
  library.SetSessionWindow(dialog);
  if (!library.MakeBackup()) {
    library.Tell(dialog, "Failed to create backup preset list, changes can not be cancelled!",
                 MessageIcon::Error, MessageButtons::Ok);
  }
  char caption[kCaptionSize];
  std::snprintf(caption, sizeof caption, "%s Preset Manager", library.pluginName);
  SetWindowTextA(dialog, caption);
  session->smallIcon = static_cast<HICON>(
      LoadImageA(moduleOf(library), MAKEINTRESOURCEA(ids::kIconPlugin), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  if (session->smallIcon) {
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(session->smallIcon));
  }
  CentreOnParent(dialog);
  HWND tree = GetDlgItem(dialog, ids::kTree);
  session->tree = tree;
  if (tree) {
    subclassTree(tree);
    session->images = makeImageList(moduleOf(library));
    TreeView_SetImageList(tree, session->images, TVSIL_NORMAL);
    RebuildPresetTree(*session);
    if (library.currentPresetId != -1) SelectPresetItem(*session, library.currentPresetId);
  }
  applyEnabling(*session);
  SetFocus(tree);
  return FALSE;  // the focus is set
}

void onCommand(ManagerSession& session, int id) {
  HWND dialog = session.dialog;
  PresetLibrary& library = session.library;
  HWND tree = session.tree;
  PresetSelection selection = treeSelection(session);
  switch (id) {
    case ids::kAdd:
      RunAddPresetDialog(library, &session, dialog);
      SetFocus(tree);
      break;
    case ids::kUpdate:
      if (selection.kind == SelectionKind::Preset) library.UpdatePreset(selection.presetId, dialog);
      break;
    case ids::kRename:
      RunRenameDialog(session);
      SetFocus(tree);
      break;
    case ids::kDelete:
      onDelete(session);
      break;
    case ids::kImport:
      ImportPresets(session);
      break;
    case ids::kExport:
      ExportPresets(session);
      break;
    case ids::kSave:
      library.SavePresetFile(library.classIdKey, library.presetFilePath);
      EndDialog(dialog, 0);
      break;
    case ids::kCancel:
      library.RestoreBackup();
      EndDialog(dialog, 0);
      break;
    case IDCANCEL:  // Escape and the close box
      leave(session, 0);
      break;
    default:
      break;
  }
  applyEnabling(session);
}

LRESULT onNotify(ManagerSession& session, const NMHDR* header) {
  HWND dialog = session.dialog;
  if (static_cast<int>(header->idFrom) != ids::kTree) return 0;
  switch (header->code) {
    case TVN_KEYDOWN: {
      auto key = reinterpret_cast<const NMTVKEYDOWN*>(header);
      if (key->wVKey == VK_DELETE && !libraryEmpty(session.library)) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(ids::kDelete, BN_CLICKED), 0);
      }
      break;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      applyEnabling(session);
      break;
    case NM_DBLCLK: {
      PresetSelection selection = treeSelection(session);
      if (selection.kind == SelectionKind::Preset) leave(session, selection.presetId);
      break;
    }
    default:
      break;
  }
  return 0;
}

INT_PTR managerProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return onInitDialog(dialog, reinterpret_cast<ManagerSession*>(lParam));
  }
  ManagerSession* session = sessionOf(dialog);
  if (!session) return FALSE;
  PresetLibrary& library = session->library;
  const bool userInput = message == WM_COMMAND || message == WM_NOTIFY ||
                         message == ids::TREE_CONTEXTMENU || message == WM_CLOSE;
  if (userInput && ownerClosed(library)) {
    // The editor closed under the manager: it ends, its changes unsaved.
    EndDialog(dialog, 0);
    return TRUE;
  }
  switch (message) {
    case WM_COMMAND:
      onCommand(*session, LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                        onNotify(*session, reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case ids::TREE_CONTEXTMENU:
      onContextMenu(*session);
      return TRUE;
    case WM_CLOSE:
      leave(*session, 0);
      return TRUE;
    case WM_DESTROY:
      if (session->tree) TreeView_SetImageList(session->tree, nullptr, TVSIL_NORMAL);
      if (session->images) ImageList_Destroy(session->images);
      if (session->smallIcon) DestroyIcon(session->smallIcon);
      session->images = nullptr;
      session->smallIcon = nullptr;
      session->tree = nullptr;
      library.SetSessionWindow(nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}

// Nothing may unwind through the dialog manager: a message that runs out of memory is dropped.
INT_PTR CALLBACK managerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return managerProcBody(dialog, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

void CentreOnParent(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner) owner = GetParent(dialog);
  RECT mine = {};
  RECT theirs = {};
  if (!owner || !GetWindowRect(dialog, &mine) || !GetWindowRect(owner, &theirs)) return;
  int width = mine.right - mine.left;
  int height = mine.bottom - mine.top;
  // With an owner from 100 to 900 and a dialog 300 wide, left is 100 + (800 - 300) / 2 = 350. A
  // dialog wider than its owner gets a negative offset and sticks out equally on both sides.
  int left = theirs.left + ((theirs.right - theirs.left) - width) / 2;
  int top = theirs.top + ((theirs.bottom - theirs.top) - height) / 2;
  SetWindowPos(dialog, HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
}

PresetSelection treeSelection(const ManagerSession& session) {
  HWND tree = session.tree;
  if (!tree) return {};
  HTREEITEM item = TreeView_GetSelection(tree);
  if (!item) return {};
  uintptr_t data = dataOf(itemDataOf(tree, item));
  int32_t firstChild = 0;
  if (data == BANK_ITEM_TAG) {
    firstChild = static_cast<int32_t>(dataOf(itemDataOf(tree, TreeView_GetChild(tree, item))));
  }
  return selectionFromItemData(data, firstChild);
}

void RebuildPresetTree(ManagerSession& session) {
  PresetLibrary& library = session.library;
  HWND tree = session.tree;
  if (!tree) return;
  TreeView_DeleteAllItems(tree);
  std::vector<PresetTreeNode> nodes = buildPresetTreePlan(library);  // sorts the library
  char text[kCaptionSize];
  std::snprintf(text, sizeof text, "Available %s presets", library.pluginName);
  HTREEITEM root = insertItem(tree, TVI_ROOT, TVI_FIRST, text, 0, 0, tagParam(ROOT_ITEM_TAG));
  for (const PresetTreeNode& node : nodes) {
    if (!node.isBank) {
      insertItem(tree, root, TVI_LAST, node.text.c_str(), 1, 1, node.presetId);
      continue;
    }
    HTREEITEM bank =
        insertItem(tree, root, TVI_LAST, node.text.c_str(), 2, 3, tagParam(BANK_ITEM_TAG));
    for (int32_t id : node.presetIds) {
      const PresetRecord* record = library.FindPreset(id);
      if (record) insertItem(tree, bank, TVI_SORT, record->presetName, 1, 1, id);
    }
  }
  TreeView_Expand(tree, root, TVE_EXPAND);
  TreeView_SelectItem(tree, root);
}

void SelectPresetItem(ManagerSession& session, int32_t presetId) {
  HWND tree = session.tree;
  if (!tree || presetId <= 0) return;
  LPARAM wanted = static_cast<LPARAM>(presetId);
  HTREEITEM root = TreeView_GetRoot(tree);
  for (HTREEITEM item = root ? TreeView_GetChild(tree, root) : nullptr; item;
       item = TreeView_GetNextSibling(tree, item)) {
    LPARAM data = itemDataOf(tree, item);
    if (dataOf(data) == BANK_ITEM_TAG) {
      for (HTREEITEM child = TreeView_GetChild(tree, item); child;
           child = TreeView_GetNextSibling(tree, child)) {
        if (itemDataOf(tree, child) == wanted) {
          TreeView_SelectItem(tree, child);
          return;
        }
      }
    } else if (data == wanted) {
      TreeView_SelectItem(tree, item);
      return;
    }
  }
}

int32_t ShowPresetManager(PresetLibrary& library, FileDialogMemory& fileDialogs) {
  if (library.SessionWindow()) return 0;
  library.modified = false;
  ManagerSession session{library, fileDialogs};
  ModalCall call;
  // A Unicode dialog keeps the template's captions whatever the system's ANSI code page.
  INT_PTR result = DialogBoxParamW(moduleOf(library), MAKEINTRESOURCEW(ids::kManagerDialog),
                                   static_cast<HWND>(library.ownerWindow), managerProc,
                                   reinterpret_cast<LPARAM>(&session));
  return result > 0 ? static_cast<int32_t>(result) : 0;
}

}  // namespace presets
