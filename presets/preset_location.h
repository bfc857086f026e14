// Where the preset file lives: the folder registered as "PluginPath" of the class identifier's
// key, else beside the library registered under "InProcserver32", else beside the module that
// is actually running (a plug-in copied into a folder without an installer).
#pragma once

#include <cstddef>

#include "preset_services.h"

namespace presets {

inline constexpr size_t kPathSize = 260;

// Fills `path` (kPathSize characters) and returns true, or leaves it empty and returns false.
// A candidate that would not fit is skipped, never cut.
bool findPresetFilePath(PresetEnvironment& environment, void* module, const char* classIdKey,
                        const char* fileName, char path[kPathSize]);

}  // namespace presets
