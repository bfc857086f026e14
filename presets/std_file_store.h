// File access through the C library: the new content goes to a temporary file in the same
// folder, which then replaces the old file by rename. Where rename does not replace an existing
// file (the Windows C runtime), the Win32 binding has its own store.
#pragma once

#include "preset_services.h"

namespace presets {

// The name under which a new content is written before it replaces the file: beside it and no
// longer than its own name, so that every path that may be saved has room for it.
std::string temporaryPathFor(const std::string& path);

class StdFileStore : public FileStore {
 public:
  ReadStatus read(const std::string& path, std::string& bytes) override;
  bool replace(const std::string& path, const std::string& bytes) override;

  static std::string temporaryPath(const std::string& path) { return temporaryPathFor(path); }

 protected:
  // The step that makes the new content the file's.
  virtual bool commit(const std::string& temporary, const std::string& path);
};

}  // namespace presets
