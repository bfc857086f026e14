#include "preset_views.h"

#include <cstdio>
#include <cstring>

#include "text_util.h"

namespace presets {

PresetMenuPlan buildPresetMenuPlan(const PresetLibrary& library) {
  PresetMenuPlan plan;
  const PresetRecord* current = nullptr;
  if (library.currentPresetId != -1) {
    for (const auto& r : library.presets) {
      if (r->presetId == library.currentPresetId) {
        current = r.get();
        break;
      }
    }
  }
  if (current) {
    char text[kNameSize + 32];
    std::snprintf(text, sizeof text, "Update Preset: %s...", current->presetName);
    plan.hasUpdateItem = true;
    plan.updateText = text;
  }
  plan.unreadable = library.PresetsUnreadable();
  plan.separator = !library.presets.empty();
  for (const auto& r : library.presets) {
    PresetMenuItem item;
    item.text = r->presetName;
    item.command = r->presetId;
    item.checked = r.get() == current;
    if (r->bankName[0] == '\0') {
      plan.items.push_back(std::move(item));
      continue;
    }
    // Only a bank's submenu can take the preset: a bank named like one of the fixed items
    // must not lose its presets to an item that has no submenu.
    PresetMenuItem* bank = nullptr;
    for (PresetMenuItem& candidate : plan.items) {
      if (candidate.command == 0 && candidate.text == r->bankName) bank = &candidate;
    }
    if (!bank) {
      PresetMenuItem submenu;
      submenu.text = r->bankName;
      plan.items.push_back(std::move(submenu));
      bank = &plan.items.back();
    }
    bank->submenu.push_back(std::move(item));
  }
  return plan;
}

std::vector<PresetTreeNode> buildPresetTreePlan(PresetLibrary& library) {
  library.SortPresets();
  std::vector<PresetTreeNode> nodes;
  for (const auto& r : library.presets) {
    if (r->bankName[0] == '\0') {
      PresetTreeNode node;
      node.text = r->presetName;
      node.presetId = r->presetId;
      nodes.push_back(std::move(node));
      continue;
    }
    PresetTreeNode* bank = nullptr;
    for (PresetTreeNode& candidate : nodes) {
      // The isBank test keeps a top-level preset of the same name from being taken for the bank.
      if (candidate.isBank && equalsNoCase(candidate.text, r->bankName)) bank = &candidate;
    }
    if (!bank) {
      PresetTreeNode node;
      node.isBank = true;
      node.text = r->bankName;
      nodes.push_back(std::move(node));
      bank = &nodes.back();
    }
    bank->presetIds.push_back(r->presetId);
  }
  return nodes;
}

}  // namespace presets
