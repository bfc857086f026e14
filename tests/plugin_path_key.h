// The registry value the editions read their preset folder from (PluginPath under the class's
// key, as the VST 2 installer writes it), pointed at a test's own folder and taken away again.
// Header-only and Windows-only: several test programs of different libraries use it.
#pragma once

#include <windows.h>

#include <string>

#include "class_id.h"

namespace testhost {

// False when the key cannot be opened or made.
inline bool setPluginPath(const std::string& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, presets::kClassIdKey, 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegSetValueExA(key, "PluginPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
  return true;
}

inline void clearPluginPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, presets::kClassIdKey, 0, KEY_SET_VALUE, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(key, "PluginPath");
    RegCloseKey(key);
  }
}

}  // namespace testhost
