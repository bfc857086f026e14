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
  bool ansiFromWide(const std::u16string& wide, std::string& ansi) override;
  bool wideFromAnsi(const std::string& ansi, std::u16string& wide) override;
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
  // The way to save where no new file may be made in the folder.
  static bool rewriteWhereItIs(const std::string& path, const std::string& bytes);
};

// One set for the whole process; the services keep no state.
const PresetServices& win32PresetServices();

}  // namespace presets
