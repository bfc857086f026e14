// What the presets menu and the manager's tree show of a library, worked out here so that the
// Win32 side only creates the items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preset_library.h"

namespace presets {

struct PresetMenuItem {
  std::string text;
  int32_t command = 0;   // 0 for a bank's submenu
  bool checked = false;  // the radio mark of the current preset
  std::vector<PresetMenuItem> submenu;
};

inline constexpr const char* kUnreadableMenuText = "The preset file could not be read";

struct PresetMenuPlan {
  // "Update Preset: %s..." (CMD_UPDATE_PRESET), inserted between the two fixed items.
  bool hasUpdateItem = false;
  std::string updateText;
  // The preset file could not be read: a disabled item says so.
  bool unreadable = false;
  bool separator = false;  // before the presets, when there are any
  std::vector<PresetMenuItem> items;
};

// Banks become submenus by their exact name, in library order, presets keep library order.
PresetMenuPlan buildPresetMenuPlan(const PresetLibrary& library);

struct PresetTreeNode {
  bool isBank = false;
  std::string text;
  int32_t presetId = 0;            // a top-level preset
  std::vector<int32_t> presetIds;  // a bank's presets, in library order
};

// The top item's children after a rebuild: banks grouped without regard to case and named as
// their first preset writes them, top-level presets by themselves. Sorts the library first.
std::vector<PresetTreeNode> buildPresetTreePlan(PresetLibrary& library);

}  // namespace presets
