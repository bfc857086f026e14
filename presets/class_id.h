// The plug-in's class identifier. The installer registers the same one; the preset file carries
// the registry key path built from it as its "CLSID", so changing it orphans every stored file.
#pragma once

namespace presets {

#define KV_WAHWAH_CLASS_ID "{6E0C4B7A-93D2-4F51-A8E6-2B7D5C19F043}"

inline constexpr const char* kClassId = KV_WAHWAH_CLASS_ID;
inline constexpr const char* kClassIdKey = "SOFTWARE\\Classes\\CLSID\\" KV_WAHWAH_CLASS_ID;
inline constexpr const char* kPresetFileName = "kvWahwahVST.ini";
inline constexpr const char* kPluginName = "kv:Wahwah";

}  // namespace presets
