/*
 * Tries up to three sources in a fixed order and stops at the first that yields a non-empty path
 * short enough for the buffer. Each source is read into the same scratch buffer, joined with the
 * file name and handed to store, which alone writes a found path.
 */
#include "preset_location.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "text_util.h"

namespace presets {

namespace {

// The length must stay below kPathSize to leave room for the terminator: 259 characters fit, 260
// are refused.
bool store(const std::string& candidate, char path[kPathSize]) {
  if (candidate.empty() || candidate.size() >= kPathSize) return false;
  copyText(path, kPathSize, candidate);
  return true;
}

// The file part of `libraryPath` replaced by `fileName`; empty when there is no backslash.
std::string besideLibrary(const char* libraryPath, const char* fileName) {
  const char* slash = std::strrchr(libraryPath, '\\');
  if (!slash) return std::string();
  // The + 1 keeps the backslash: C:\fx\a.dll with p.ini gives C:\fx\p.ini.
  return std::string(libraryPath, static_cast<size_t>(slash - libraryPath) + 1) + fileName;
}

}  // namespace

bool findPresetFilePath(PresetEnvironment& environment, void* module, const char* classIdKey,
                        const char* fileName, char path[kPathSize]) {
  // Cleared before the argument checks, so that every failing return leaves an empty string.
  path[0] = '\0';
  if (!classIdKey || !fileName || !*fileName) return false;
  char value[kPathSize];

  // An empty folder would put the file at the root of the current drive.
  if (environment.readRegistryString(classIdKey, "PluginPath", value, sizeof value) &&
      value[0] != '\0') {
    std::string folder(value);
    std::string candidate = folder + (folder.back() == '\\' ? "" : "\\") + fileName;
    if (store(candidate, path)) return true;
  }

  std::string server = std::string(classIdKey) + "\\InProcserver32";
  if (environment.readRegistryString(server.c_str(), nullptr, value, sizeof value) &&
      containsNoCase(value, ".dll")) {
    if (store(besideLibrary(value, fileName), path)) return true;
  }

  if (environment.moduleFileName(module, value, sizeof value)) {
    if (store(besideLibrary(value, fileName), path)) return true;
  }
  return false;
}

}  // namespace presets
