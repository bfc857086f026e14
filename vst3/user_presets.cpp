// Where the program list finds the user's preset file: on Windows as the preset library finds
// it (the folder registered for the VST 2 edition, then beside the running module); elsewhere
// beside the running module.
#include "plugin_module.h"
#include "preset_location.h"
#include "vst3_programs.h"

#ifdef _WIN32
#include "class_id.h"
#include "win32_preset_services.h"
#else
#include <dlfcn.h>

#include "class_id.h"
#include "std_file_store.h"
#endif

namespace wahvst3 {

#ifdef _WIN32
presets::PresetEnvironment* userPresetEnvironment() {
  static presets::Win32PresetEnvironment environment;
  return &environment;
}

bool readUserPresetFile(std::string& bytes) {
  char path[presets::kPathSize];
  if (!presets::findPresetFilePath(*userPresetEnvironment(), pluginModuleHandle(),
                                   presets::kClassIdKey, presets::kPresetFileName, path))
    return false;
  presets::Win32FileStore files;
  return files.read(path, bytes) == presets::ReadStatus::Ok;
}
#else
presets::PresetEnvironment* userPresetEnvironment() { return nullptr; }

bool readUserPresetFile(std::string& bytes) {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&readUserPresetFile), &info) || !info.dli_fname) return false;
  std::string path(info.dli_fname);
  const size_t slash = path.find_last_of('/');
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
         presets::kPresetFileName;
  presets::StdFileStore files;
  return files.read(path, bytes) == presets::ReadStatus::Ok;
}
#endif

}  // namespace wahvst3
