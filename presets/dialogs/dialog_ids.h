// Identifiers of the preset library's dialog templates, controls, menu and icons, as the resource
// script uses them, and the tree's private message.
#pragma once

#include <windows.h>

namespace presets::ids {

constexpr int kManagerDialog = 503;
constexpr int kAddDialog = 504;
constexpr int kRenameDialog = 505;
constexpr int kNewBankDialog = 506;
constexpr int kContextMenu = 511;

// Icons of the tree's image list, in image-list order, and the dialog's own icon.
constexpr int kIconPlugin = 506;
constexpr int kIconPreset = 231;
constexpr int kIconBank = 236;
constexpr int kIconOpenBank = 235;

// Manager controls.
constexpr int kImport = 1500;
constexpr int kAdd = 1501;
constexpr int kRename = 1502;
constexpr int kUpdate = 1503;
constexpr int kDelete = 1504;
constexpr int kTree = 1510;
constexpr int kExport = 1512;
constexpr int kCancel = 1514;
constexpr int kSave = IDOK;

// Name dialog fields.
constexpr int kNameField = 1511;
constexpr int kBankField = 1513;

// Posted by the subclassed tree to the manager on a right-button press.
constexpr UINT TREE_CONTEXTMENU = WM_USER + 1000;

}  // namespace presets::ids
