// Presets for the renderer: a preset file read through the plug-in's own preset library, a
// preset found by its name, and its data string turned into parameter integers the way the
// plug-in applies it.
#pragma once

#include <string>
#include <vector>

#include "parameters.h"

struct RenderPreset {
  std::string label;  // "Bank/Name", or just the name for a preset outside every bank
  std::string name;
  int ints[kNumParams];
};

// Every preset of the file in the library's order. False, saying why in `error`, when the file
// cannot be read or holds no kv:Wahwah presets.
bool loadRenderPresets(const std::string& path, std::vector<RenderPreset>& out, std::string& error);

// The preset called `wanted`: its full label ("Bank/Name"), or its name alone when no other
// preset has that name. Case does not matter. When there is none, `error` says so and names
// the closest presets.
const RenderPreset* findRenderPreset(const std::vector<RenderPreset>& presets,
                                     const std::string& wanted, std::string& error);
