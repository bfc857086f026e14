// The resource script's identifiers of the preset library's dialogs, controls, menu and icons,
// under the names the dialog code uses, and the tree's private message.
#pragma once

#include <windows.h>

#include "resource_ids.h"

namespace presets::ids {

constexpr int kManagerDialog = IDD_PRESET_MANAGER;
constexpr int kAddDialog = IDD_ADD_PRESET;
constexpr int kRenameDialog = IDD_RENAME;
constexpr int kNewBankDialog = IDD_NEW_BANK;
constexpr int kContextMenu = IDM_PRESET_CONTEXT;

// Icons of the tree's image list, in image-list order; the first is also the dialog's icon.
constexpr int kIconPlugin = IDI_PLUGIN;
constexpr int kIconPreset = IDI_PRESET;
constexpr int kIconBank = IDI_BANK_CLOSED;
constexpr int kIconOpenBank = IDI_BANK_OPEN;

// Manager controls.
constexpr int kImport = IDC_PRESET_IMPORT;
constexpr int kAdd = IDC_PRESET_ADD;
constexpr int kRename = IDC_PRESET_RENAME;
constexpr int kUpdate = IDC_PRESET_UPDATE;
constexpr int kDelete = IDC_PRESET_DELETE;
constexpr int kTree = IDC_PRESET_TREE;
constexpr int kExport = IDC_PRESET_EXPORT;
constexpr int kCancel = IDC_PRESET_CANCEL;
constexpr int kSave = IDOK;

// Name dialog fields.
constexpr int kNameField = IDC_PRESET_NAME;
constexpr int kBankField = IDC_PRESET_BANK;

// Posted by the subclassed tree to the manager on a right-button press.
constexpr UINT TREE_CONTEXTMENU = WM_USER + 1000;

}  // namespace presets::ids
