// The platform side of the preset library: registry reads, message boxes, the PRESET_CAPTURE
// request to the editor window and atomic replacement of files.
#pragma once

#include "preset_services.h"

namespace presets {

class Win32PresetEnvironment : public PresetEnvironment {
 public:
  bool readRegistryString(const char* keyPath, const char* valueName, char* buffer,
                          size_t size) override;
  bool moduleFileName(void* module, char* buffer, size_t size) override;
};

class Win32PresetMessages : public PresetMessages {
 public:
  Answer show(void* owner, const char* text, const char* caption, MessageIcon icon,
              MessageButtons buttons) override;
};

class Win32ParameterCapture : public ParameterCapture {
 public:
  bool capture(void* ownerWindow, std::string& dataString) override;
};

class Win32FileStore : public FileStore {
 public:
  ReadStatus read(const std::string& path, std::string& bytes) override;
  bool replace(const std::string& path, const std::string& bytes) override;
};

// One set for the whole process; the services keep no state.
const PresetServices& win32PresetServices();

}  // namespace presets
